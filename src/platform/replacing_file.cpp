#include "platform/files.h"

#include "platform/file_access.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

namespace boardvue::platform {
namespace {

// A temporary name's last six characters, as mkstemp makes them, from a generator seeded
// once: a name is made per file written, without a system call for it.
void fill_unique(char* six) {
  static constexpr char letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::uint64_t state = [] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
           static_cast<std::uint64_t>(::getpid());
  }();
  state += 0x9e3779b97f4a7c15u;  // splitmix64
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  z ^= z >> 31;
  for (int i = 0; i < 6; ++i, z /= 62) six[i] = letters[z % 62];
}

// A new file in a fresh name of the pattern's form ("...XXXXXX"), created with `mode` (which
// the umask trims), or -1 with errno.
int create_unique(std::string& pattern, mode_t mode) {
  char* six = pattern.data() + pattern.size() - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fill_unique(six);
    const int fd = ::open(pattern.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// SIGTERM, SIGINT and SIGHUP wait while a temporary name exists, so that a kill leaves the old
// file or the new one, never a stray temporary; they arrive once it is renamed or removed.
int termination_held = 0;
sigset_t mask_before;

void hold_termination() {
  if (termination_held++ > 0) return;
  sigset_t held;
  sigemptyset(&held);
  for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&held, s);
  pthread_sigmask(SIG_BLOCK, &held, &mask_before);
}

void release_termination() {
  if (--termination_held == 0) pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
}

// Renames `from` to `to` unless `to` exists (EEXIST then, and `from` stays): atomically where
// the file system can, by a hard link where it has those, else with a look just before.
int rename_unless_taken(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  if (::link(from, to) == 0) {
    ::unlink(from);
    return 0;
  }
  if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  struct stat info;
  if (::lstat(to, &info) == 0) return EEXIST;
  return ::rename(from, to) == 0 ? 0 : errno;
}

std::atomic<bool> named_only{false};

// An unnamed file is given a name by its descriptor or, where the kernel refuses that,
// through its entry in /proc, which linkat follows; without /proc it might get none.
bool unnamed_files_usable() {
  static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
  return proc && !named_only;
}

std::atomic<bool> through_proc_only{false};
// Set once a kernel has refused to link a file by its descriptor alone (older ones allow
// that only to a privileged caller, and say ENOENT): each file then goes through /proc.
std::atomic<bool> descriptor_refused{false};

int link_through_proc(int fd, const std::string& path) {
  char self[40];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Links the unnamed file open on fd at `path`; 0, or an errno value (EEXIST when the name is
// taken). By the descriptor where the kernel lets us: the path through /proc is a lookup
// that costs about a fifth of the file's system time.
int link_unnamed(int fd, const std::string& path) {
  if (through_proc_only || descriptor_refused) return link_through_proc(fd, path);
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM) return errno;
  const int failed = link_through_proc(fd, path);
  if (failed == 0) descriptor_refused = true;
  return failed;
}

// The hidden name of a temporary file for `name` in `folder`, its last six characters left to
// fill; cut, so that a name near the longest a folder takes still has room for it.
std::string temporary_pattern(const std::string& folder, const std::string& name) {
  constexpr std::size_t kept_of_name = 200;
  return folder + ".~" + name.substr(0, kept_of_name) + ".XXXXXX";
}

}  // namespace

void make_named_temporaries(bool named) {
  named_only = named;
}

void link_unnamed_through_proc(bool proc) {
  through_proc_only = proc;
}

bool ReplacingFile::fail(int error) {
  error_ = error;
  discard();
  return false;
}

bool ReplacingFile::open(const std::string& target, Target target_is) {
  discard();
  error_ = 0;
  target_ = target;
  target_is_ = target_is;
  const auto slash = target.rfind('/');
  folder_ = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  name_ = slash == std::string::npos ? target : target.substr(slash + 1);
  // A file replaced keeps its mode; a new one, or one in place of a symlink, gets what the
  // umask leaves of 0666 as it is created.
  struct stat info;
  const bool replaces_file =
      target_is == Target::replace && ::lstat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  const mode_t mode = replaces_file ? 0600 : 0666;
  int fd = -1;
  if (unnamed_files_usable()) {
    fd = ::open(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    // Kernels and file systems without unnamed files say so in one of these ways.
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return fail(errno);
  }
  unnamed_ = fd >= 0;
  if (unnamed_) {
    fd_ = fd;
  } else if (!open_named(folder_, name_, mode)) {
    return false;
  }
  if (replaces_file && ::fchmod(fd_, info.st_mode & 07777) != 0) return fail(errno);
  return true;
}

// The file under a hidden name of its own until commit(), the termination signals held.
bool ReplacingFile::open_named(const std::string& folder, const std::string& name, mode_t mode) {
  std::string pattern = temporary_pattern(folder, name);
  hold();
  const int fd = create_unique(pattern, mode);
  if (fd < 0) return fail(errno);
  fd_ = fd;
  temporary_ = pattern;
  return true;
}

bool ReplacingFile::write(const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  if (!write_all(fd_, static_cast<const char*>(data), size)) return fail(errno ? errno : EIO);
  return true;
}

bool ReplacingFile::commit() {
  if (fd_ < 0) return false;
  if (!(unnamed_ ? place_unnamed() : place_named())) return false;
  release();
  return true;
}

// A new file is linked at the target, which fails on a name taken; one that replaces another
// needs a name of its own first, since rename is what replaces a file whole.
bool ReplacingFile::place_unnamed() {
  if (target_is_ == Target::keep) {
    if (const int failed = link_unnamed(fd_, target_)) return fail(failed);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
      const int why = errno;
      ::unlink(target_.c_str());
      return fail(why);
    }
    return true;
  }
  hold();
  std::string pattern = temporary_pattern(folder_, name_);
  int failed = EEXIST;
  for (int attempt = 0; attempt < 100 && failed == EEXIST; ++attempt) {
    fill_unique(pattern.data() + pattern.size() - 6);
    failed = link_unnamed(fd_, pattern);
  }
  if (failed != 0) return fail(failed);
  temporary_ = pattern;
  return place_named();
}

bool ReplacingFile::place_named() {
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return fail(errno);
  if (target_is_ == Target::keep) {
    if (const int failed = rename_unless_taken(temporary_.c_str(), target_.c_str())) {
      return fail(failed);
    }
  } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    return fail(errno);
  }
  temporary_.clear();
  return true;
}

void ReplacingFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  release();
}

void ReplacingFile::hold() {
  if (!holding_) hold_termination();
  holding_ = true;
}

void ReplacingFile::release() {
  if (holding_) release_termination();
  holding_ = false;
}

}  // namespace boardvue::platform
