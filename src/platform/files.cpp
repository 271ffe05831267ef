#include "platform/files.h"

#include "platform/side_thread.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace boardvue::platform {
namespace {

bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The first entry of a directory, in byte order, equal to part ignoring case.
std::optional<std::string> match_in_directory(const std::string& directory,
                                              const std::string& part) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return std::nullopt;
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, part.c_str()) == 0) found.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  if (found.empty()) return std::nullopt;
  return *std::min_element(found.begin(), found.end());
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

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

// Non-blocking, so that a FIFO or a device never holds the program up.
int open_for_reading(const char* path) {
  return ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

std::optional<std::string> resolve_dos_name(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  std::string unix_name(name);
  std::replace(unix_name.begin(), unix_name.end(), '\\', '/');
  if (exists(unix_name)) return unix_name;

  std::string resolved = unix_name.front() == '/' ? "/" : "";
  std::size_t start = 0;
  while (start <= unix_name.size()) {
    std::size_t end = unix_name.find('/', start);
    if (end == std::string::npos) end = unix_name.size();
    const std::string part = unix_name.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::string next = resolved + part;
    if (!exists(next)) {
      const auto match = match_in_directory(resolved, part);
      if (!match) return std::nullopt;
      next = resolved + *match;
    }
    resolved = end < unix_name.size() ? next + "/" : next;
  }
  return resolved;
}

namespace {

// Most names open as written; only those that do not are looked up without regard to case,
// which costs a look at every directory on the way.
int open_by_dos_name(const char* name) {
  std::string with_slashes;
  const char* as_written = name;
  if (std::strchr(name, '\\') != nullptr) {
    with_slashes = name;
    std::replace(with_slashes.begin(), with_slashes.end(), '\\', '/');
    as_written = with_slashes.c_str();
  }
  const int fd = *as_written == '\0' ? -1 : open_for_reading(as_written);
  if (fd >= 0) return fd;
  const auto path = resolve_dos_name(name);
  return path ? open_for_reading(path->c_str()) : -1;
}

}  // namespace

int open_dos_file(const char* name) {
  const int fd = open_by_dos_name(name);
  struct stat info;
  if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool TextReader::open(const char* name) {
  close();
  const int fd = open_by_dos_name(name);
  return fd >= 0 && take(fd);
}

bool TextReader::open_exact(const char* path) {
  close();
  const int fd = *path == '\0' ? -1 : open_for_reading(path);
  return fd >= 0 && take(fd);
}

void TextReader::open_text(std::string_view text) {
  close();
  text_open_ = true;
  data_ = reinterpret_cast<const unsigned char*>(text.data());
  length_ = text.size();
  position_ = 0;
  ended_ = false;
  pending_ = -1;
  size_ = read_ = text.size();
  short_read_ = true;  // nothing is read beyond it
}

bool read_small_file(const char* path, std::size_t limit, std::string& text) {
  text.clear();
  const int fd = *path == '\0' ? -1 : open_for_reading(path);
  if (fd < 0) return false;
  struct stat info;
  bool whole = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
               static_cast<std::uint64_t>(info.st_size) <= limit;
  if (whole) {
    // One byte more than it says, so that a read finding its end is needed only when the
    // file has grown since.
    text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t got = 0;
    while (whole) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || got + static_cast<std::size_t>(n) > limit) whole = false;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
      if (got < text.size()) break;
      text.resize(std::min(limit + 1, 2 * text.size()));
    }
    text.resize(got);
  }
  ::close(fd);
  if (!whole) text.clear();
  return whole;
}

// A ring of texts with one writer (the reader thread) and one taker. Neither takes a lock to
// pass a text; one that finds nothing to do sleeps, and is woken only once there is plenty,
// so that a reader far ahead is not woken for every file taken. The texts are copied out:
// the reader's buffers are its own, and no memory passes between the threads' heaps.
namespace {

bool is_folder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

struct ReadAhead::Shared {
  static constexpr std::size_t slots = 64;
  static constexpr std::size_t most_bytes = 8 << 20;  // in texts read and not yet taken
  static constexpr std::size_t kept_capacity = 64 << 10;

  const std::vector<std::string>& paths;
  const std::size_t limit;
  std::array<std::string, slots> texts;
  std::array<bool, slots> folders{};
  std::atomic<std::size_t> produced{0}, consumed{0}, bytes{0};
  std::atomic<bool> stop{false}, reader_sleeps{false}, taker_sleeps{false};
  std::size_t taken = 0;  // the taker's own count
  std::mutex mutex;       // for sleeping and waking only
  std::condition_variable woken;
  std::thread reader;

  Shared(const std::vector<std::string>& p, std::size_t l) : paths(p), limit(l) {}

  bool room(std::size_t i) const { return i - consumed < slots && bytes < most_bytes; }
  bool low(std::size_t i) const { return i - consumed <= slots / 4 && bytes <= most_bytes / 4; }

  // The flag is raised before the condition is looked at, and the other side lowers what it
  // changes before it looks at the flag: one of the two sees the other.
  template <class Ready>
  void sleep_until(std::atomic<bool>& flag, Ready ready) {
    std::unique_lock lock(mutex);
    flag = true;
    woken.wait(lock, ready);
    flag = false;
  }

  void wake() {
    { const std::lock_guard lock(mutex); }
    woken.notify_all();
  }

  void read_all() {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (!room(i)) sleep_until(reader_sleeps, [&] { return stop || low(i); });
      if (stop) return;
      std::string& text = texts[i % slots];
      if (text.capacity() > kept_capacity) std::string().swap(text);
      folders[i % slots] = !read_small_file(paths[i].c_str(), limit, text) && is_folder(paths[i]);
      bytes += text.size();
      produced = i + 1;
      if (taker_sleeps) wake();
    }
  }

  std::string take(bool* folder) {
    const std::size_t i = taken++;
    if (produced <= i) sleep_until(taker_sleeps, [&] { return produced > i; });
    const std::string& slot = texts[i % slots];
    std::string text = slot;
    if (folder != nullptr) *folder = folders[i % slots];
    bytes -= slot.size();
    consumed = i + 1;
    if (reader_sleeps && low(produced)) wake();
    return text;
  }
};

ReadAhead::ReadAhead(const std::vector<std::string>& paths, std::size_t limit)
    : shared_(std::make_unique<Shared>(paths, limit)) {
  if (paths.size() < 2) return;  // nothing to overlap
  // Without a thread, each file is read when it is asked for.
  start_side_thread(shared_->reader, [s = shared_.get()] { s->read_all(); });
}

ReadAhead::~ReadAhead() {
  if (!shared_->reader.joinable()) return;
  shared_->stop = true;
  shared_->wake();
  shared_->reader.join();
}

std::string ReadAhead::next(bool* folder) {
  Shared& s = *shared_;
  std::string text;
  if (folder != nullptr) *folder = false;
  if (s.taken == s.paths.size()) return text;
  if (s.reader.joinable()) return s.take(folder);
  const std::string& path = s.paths[s.taken++];
  const bool read = read_small_file(path.c_str(), s.limit, text);
  if (folder != nullptr) *folder = !read && is_folder(path);
  return text;
}

bool TextReader::take(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  // O_NONBLOCK stays: it has no effect on a regular file.
  fd_ = fd;
  data_ = buffer_;
  ended_ = false;
  length_ = position_ = 0;
  pending_ = -1;
  size_ = static_cast<std::uint64_t>(info.st_size);
  read_ = 0;
  short_read_ = false;
  return true;
}

int TextReader::next_byte() {
  if (pending_ >= 0) {
    const int byte = pending_;
    pending_ = -1;
    return byte;
  }
  if (ended_) return -1;
  if (position_ == length_) {
    // A file that says it is empty (as /proc's do) is read until a read finds nothing.
    if (text_open_ || (short_read_ && size_ > 0 && read_ >= size_)) {
      ended_ = true;
      return -1;
    }
    ssize_t got;
    do {
      got = ::read(fd_, buffer_, sizeof buffer_);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      ended_ = true;
      return -1;
    }
    length_ = static_cast<std::size_t>(got);
    position_ = 0;
    read_ += length_;
    short_read_ = length_ < sizeof buffer_;
  }
  return data_[position_++];
}

bool TextReader::read_line(char* buffer, std::size_t size) {
  if ((fd_ < 0 && !text_open_) || size < 2) return false;
  std::size_t count = 0;
  while (count + 1 < size) {
    // Ordinary bytes are copied from the buffer a run at a time; a CR, a Ctrl-Z, the end of
    // the buffer and the end of the file are taken a byte at a time below.
    if (pending_ < 0 && !ended_) {
      const std::size_t end = std::min(length_, position_ + (size - 1 - count));
      std::size_t run = position_;
      bool line_end = false;
      while (run < end && data_[run] != '\r' && data_[run] != 0x1A && !line_end) {
        line_end = data_[run++] == '\n';
      }
      std::memcpy(buffer + count, data_ + position_, run - position_);
      count += run - position_;
      position_ = run;
      if (line_end || count + 1 == size) break;
    }
    int byte = next_byte();
    if (byte == 0x1A) {
      ended_ = true;
      pending_ = -1;
      byte = -1;
    }
    if (byte < 0) break;
    if (byte == '\r') {
      const int after = next_byte();
      if (after == '\n') {
        byte = '\n';
      } else {
        pending_ = after;
      }
    }
    buffer[count++] = static_cast<char>(byte);
    if (byte == '\n') break;
  }
  buffer[count] = '\0';
  return count > 0;
}

void TextReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  text_open_ = false;
  data_ = buffer_;
}

bool TextWriter::create(const char* name) {
  close();
  failed_ = false;
  error_ = 0;
  pending_.clear();
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  // DOS names ignore case: an export replaces the file of that name whatever its case.
  if (const auto existing = resolve_dos_name(name)) path = *existing;
  path_ = path;
  struct stat found;
  const bool present = ::lstat(path.c_str(), &found) == 0;
  const bool link = present && S_ISLNK(found.st_mode);
  if (present && !link) {
    // Only a regular file the user may write is replaced; anything else is in the way.
    if (!S_ISREG(found.st_mode)) return refuse(S_ISDIR(found.st_mode) ? EISDIR : EEXIST);
    if (::access(path.c_str(), W_OK) != 0) return refuse(errno);
  }
  if (replacing_.open(path)) {
    replacing_open_ = true;
    return true;
  }
  if (!present || link) return refuse(replacing_.error());
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return refuse(errno);
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return refuse(EEXIST);
  }
  fd_ = fd;
  return true;
}

bool TextWriter::refuse(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  return false;
}

void TextWriter::write(std::string_view text) {
  if (fd_ < 0 && !replacing_open_) return;
  for (const char c : text) {
    if (c == '\n') pending_ += '\r';
    pending_ += c;
  }
  if (pending_.size() >= 4096) failed_ |= !flush();
}

bool TextWriter::flush() {
  const bool written = replacing_open_ ? replacing_.write(pending_.data(), pending_.size())
                                       : write_all(fd_, pending_.data(), pending_.size());
  if (!written) refuse(replacing_open_ ? replacing_.error() : errno);
  pending_.clear();
  return written;
}

bool TextWriter::close() {
  if (replacing_open_) {
    failed_ |= !flush();
    replacing_open_ = false;
    if (failed_) {
      replacing_.discard();
    } else {
      failed_ = !replacing_.commit();
      if (failed_) refuse(replacing_.error());
    }
    return !failed_;
  }
  if (fd_ < 0) return !failed_;
  failed_ |= !flush();
  if (::close(fd_) != 0) failed_ |= !refuse(errno);
  fd_ = -1;
  return !failed_;
}

namespace {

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

// An unnamed file is given a name through its entry in /proc, which linkat follows; without
// /proc it could get none.
bool unnamed_files_usable() {
  static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
  return proc && !named_only;
}

// Links the unnamed file open on fd at `path`; 0, or an errno value (EEXIST when the name is
// taken).
int link_unnamed(int fd, const std::string& path) {
  char self[40];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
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
