// chxtool's output: files written whole or not at all, the names in an output folder, and a
// run's progress and totals.
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "chxtool/commands.h"
#include "platform/files.h"

namespace boardvue::chxtool {

namespace {

std::string failure(const std::string& path, int error) {
  if (error == EEXIST) return path + " exists (--force replaces it)";
  return "cannot write " + path + ": " + std::strerror(error);
}

// The descriptor of ours a name stands for, whether or not it is open; -1 for other names.
int named_descriptor(const std::string& path) {
  // Maps "-", /dev/stdout, /dev/stderr and paths like /dev/fd/3 to their number, so that the
  // caller writes to the descriptor itself and never opens the name.
  if (path == "-" || path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    // For a path shorter than the prefix this subtraction wraps round, so the size test must come
    // before digits is used. The limit of six digits keeps std::stoi below within the range of an
    // int: /dev/fd/12 gives 12, while /dev/fd/ and /dev/fd/1x give -1.
    const std::size_t digits = path.size() - prefix.size();
    if (path.size() <= prefix.size() || digits > 6 || path.compare(0, prefix.size(), prefix) != 0 ||
        path.find_first_not_of("0123456789", prefix.size()) != std::string::npos) {
      continue;
    }
    return std::stoi(path.substr(prefix.size()));
  }
  return -1;
}

// Whether what is at `path` is written into rather than replaced; `info`, when given, gets
// what it is.
bool written_into(const std::string& path, struct stat* info = nullptr) {
  struct stat own;
  struct stat& found = info ? *info : own;
  // Here `info` stays unfilled, so a caller that passes it must test for a named descriptor before
  // reading it, as open_stream() does.
  if (named_descriptor(path) >= 0) return true;
  // stat follows links, so a link to a FIFO counts as the FIFO. A path that cannot be examined
  // counts as an ordinary file, and writing it then reports the error.
  if (::stat(path.c_str(), &found) != 0) return false;
  return S_ISCHR(found.st_mode) || S_ISFIFO(found.st_mode) || S_ISSOCK(found.st_mode) ||
         S_ISBLK(found.st_mode);
}

// What an output written into is open on: a descriptor (to be closed when `owned`), or why
// there is none.
struct Stream {
  int fd = -1;
  bool owned = false;
  std::string why;
};

Stream fail_stream(int error) {
  return {-1, false, std::strerror(error)};
}

Stream connect_socket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An equal length is refused too, because the copy below includes the terminating NUL.
  if (path.size() >= sizeof address.sun_path) return fail_stream(ENAMETOOLONG);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail_stream(errno);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Saved first, since close may change errno.
    const int why = errno;
    ::close(fd);
    return fail_stream(why);
  }
  return {fd, true, ""};
}

// Opens an output that written_into() found; an empty Stream without a reason when a file
// was put there since.
Stream open_stream(const std::string& path, const struct stat& info) {
  if (const int fd = named_descriptor(path); fd >= 0) return {fd, false, ""};
  // A disk is never written over, and a file put in its place is not either.
  if (S_ISBLK(info.st_mode)) return {-1, false, "it is a block device"};
  if (S_ISSOCK(info.st_mode)) return connect_socket(path);
  // Without O_CREAT, a target that has vanished is an error here rather than a new file. O_NOCTTY
  // keeps a terminal opened here from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail_stream(errno);
  struct stat opened;
  // Device and inode must match what stat saw; otherwise the path now names something else, and
  // the empty Stream sends write_output() to write_whole_file().
  if (::fstat(fd, &opened) != 0 || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino) {
    ::close(fd);
    return {};
  }
  return {fd, true, ""};
}

// A pipe or socket may take part of the text at a time, so this goes on from `done` until all is
// written. On false, errno holds the reason.
bool write_all(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of nothing sets no errno, so one is supplied for the caller's message.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string write_whole_file(const std::string& path, const std::string& text, bool force,
                             bool* taken) {
  using Target = platform::ReplacingFile::Target;
  platform::ReplacingFile file;
  // Only what replaces a file needs a name of its own first, which a kill could leave; with
  // --force, a file made there meanwhile is replaced on the second try.
  struct stat there;
  // lstat also sees a link whose target is missing, which is a name in use as well.
  bool replaces = force && ::lstat(path.c_str(), &there) == 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (file.open(path, replaces ? Target::replace : Target::keep) &&
        file.write(text.data(), text.size()) && file.commit()) {
      return "";
    }
    // A second try is made only with `force`, when the first was to keep what is there and failed
    // with EEXIST. Any other error would end the same way again.
    if (!force || replaces || file.error() != EEXIST) break;
    replaces = true;
  }
  // Set on failure alone; after a success `taken` keeps the value the caller gave it.
  if (taken != nullptr) *taken = file.error() == EEXIST;
  return failure(path, file.error());
}

// Sends text into devices, pipes, sockets and named descriptors, and hands other paths to
// write_whole_file(). `force` has no effect on what is written into. Returns "" or the message to
// show.
std::string write_output(const std::string& path, const std::string& text, bool force) {
  struct stat info;
  if (!written_into(path, &info)) return write_whole_file(path, text, force);
  const Stream stream = open_stream(path, info);
  const std::string shown = path == "-" ? "standard output" : path;
  if (!stream.why.empty()) return "cannot write " + shown + ": " + stream.why;
  if (stream.fd < 0) return write_whole_file(path, text, force);
  std::cout.flush();  // what was said before stays before
  std::fflush(stdout);
  bool written = write_all(stream.fd, text);
  int why = errno;
  // The close comes before the test of `written`, so an owned descriptor is closed after a failed
  // write too, and the earlier error is the one reported.
  if (stream.owned && ::close(stream.fd) != 0 && written) {
    written = false;
    why = errno;
  }
  return written ? "" : "cannot write " + shown + ": " + std::strerror(why);
}

// What is written into is never taken: it needs no --force, though it exists.
bool output_taken(const std::string& path) {
  struct stat info;
  return !written_into(path) && ::lstat(path.c_str(), &info) == 0;
}

// Compares device and inode for paths that are not descriptor names, so a terminal's own path
// matches when standard output is that terminal. An ordinary file does not match, even when output
// is redirected to it.
bool output_is_stdout(const std::string& path) {
  if (named_descriptor(path) >= 0) return named_descriptor(path) == STDOUT_FILENO;
  struct stat at, out;
  return written_into(path, &at) && ::fstat(STDOUT_FILENO, &out) == 0 && at.st_dev == out.st_dev &&
         at.st_ino == out.st_ino;
}

namespace {

// tolower is undefined for negative values, which bytes above 127 can be where char is signed.
char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

// FNV-1a of the name in lower case, its high bits mixed into the low ones that pick a slot.
std::size_t name_hash(std::string_view name) {
  std::uint64_t h = 14695981039346656037u;
  // Folds case with the same lower() as same_name(): names that compare equal must hash alike, or
  // slot_of() would miss them.
  for (char c : name) h = (h ^ static_cast<unsigned char>(lower(c))) * 1099511628211u;
  h = (h ^ (h >> 33)) * 0xff51afd7ed558ccdu;
  return static_cast<std::size_t>(h ^ (h >> 33));
}

// 4032 as "4,032".
std::string grouped(long long n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where a multiple of three digits remains: for 1234567, before index 1 (six
    // left) and index 4 (three left).
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Steady time, unmoved by changes to the system clock; only differences between two calls mean
// anything.
double seconds_now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

constexpr long long progress_after = 300;  // shorter runs show no progress line

}  // namespace

Tally::Tally(const char* thing, const char* good, const char* bad)
    : Tally(thing, good, nullptr, bad) {}

// A null `skipped` leaves that part out of the totals line in finish().
Tally::Tally(const char* thing, const char* good, const char* skipped, const char* bad)
    : thing_(thing),
      good_(good),
      skipped_(skipped),
      bad_(bad),
      terminal_(::isatty(STDERR_FILENO) != 0),
      start_(seconds_now()) {}

void Tally::count(bool good) {
  ++(good ? good_count_ : bad_count_);
  counted();
}

void Tally::count_skipped() {
  ++skipped_count_;
  counted();
}

void Tally::counted() {
  const long long total = good_count_ + skipped_count_ + bad_count_;
  if (!terminal_ || total < progress_after) return;
  const double now = seconds_now();
  // At most five redraws a second, so that printing does not slow a run of many quick items.
  if (now - shown_ < 0.2) return;
  shown_ = now;
  // The lower bound avoids dividing by zero: 600 items after 2 seconds show as 300 a second.
  const double rate = total / std::max(now - start_, 1e-6);
  std::fprintf(stderr, "\r%s %ss, %s a second\x1b[K", grouped(total).c_str(), thing_,
               grouped(static_cast<long long>(rate)).c_str());
}

void Tally::finish() {
  // shown_ is above zero once a progress line was drawn, and that line is cleared before the
  // totals take its place.
  if (terminal_ && shown_ > 0) std::fputs("\r\x1b[K", stderr);
  const long long total = good_count_ + skipped_count_ + bad_count_;
  const std::string skipped =
      skipped_ ? grouped(skipped_count_) + " " + skipped_ + ", " : std::string();
  std::fprintf(stderr, "%s %s%s: %s %s, %s%s %s\n", grouped(total).c_str(), thing_,
               total == 1 ? "" : "s", grouped(good_count_).c_str(), good_, skipped.c_str(),
               grouped(bad_count_).c_str(), bad_);
}

DIR* open_output_folder(const std::string& dir, std::string& error) {
  std::error_code failed;
  // The outcome is not looked at, as opendir below fails with a reason when the folder is not
  // there.
  if (!dir.empty()) std::filesystem::create_directories(dir, failed);
  DIR* folder = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!folder) error = dir + ": " + std::strerror(errno);
  return folder;
}

// The table's size must be a power of two, as slot_of() masks with size - 1. Entries whose names
// differ only in case share one slot, under the spelling read first.
OutputFolder::OutputFolder(const std::string& dir) : dir_(dir), slots_(64) {
  DIR* folder = open_output_folder(dir, error_);
  if (!folder) return;
  while (const dirent* entry = ::readdir(folder)) {
    if (!exists(entry->d_name)) add(entry->d_name);
  }
  ::closedir(folder);
}

bool OutputFolder::exists(const std::string& name) const {
  return slots_[slot_of(name)].at != 0;
}

// Keeps the spelling already known: with Game.chx in the folder, asking for game.chx gives the
// path of Game.chx.
std::string OutputFolder::path_for(const std::string& name) const {
  const Slot& slot = slots_[slot_of(name)];
  const std::string file(slot.at != 0 ? name_at(slot) : std::string_view(name));
  return dir_.empty() ? file : (std::filesystem::path(dir_) / file).string();
}

std::string OutputFolder::written_by(const std::string& name) const {
  const Slot& slot = slots_[slot_of(name)];
  // `input` counts from 1 into inputs_; 0 marks a name that wrote() has not recorded.
  return slot.input > 0 ? inputs_[slot.input - 1] : "";
}

void OutputFolder::wrote(const std::string& name, const std::string& input) {
  Slot& slot = exists(name) ? slots_[slot_of(name)] : add(name);
  // One input writes its names one after another: it is kept once.
  if (inputs_.empty() || inputs_.back() != input) inputs_.push_back(input);
  slot.input = static_cast<std::uint32_t>(inputs_.size());
}

void OutputFolder::taken(const std::string& name) {
  if (!exists(name)) add(name);
}

// `at` is the offset in names_ plus 1, leaving 0 for a free slot. The view ends at the NUL and is
// void once names_ grows.
std::string_view OutputFolder::name_at(const Slot& slot) const {
  return std::string_view(names_.c_str() + slot.at - 1);
}

// Probes onward from the hashed slot to the name's own slot or the first free one, where add()
// puts it. The loop ends because add() keeps some slots free.
std::size_t OutputFolder::slot_of(std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = name_hash(name) & mask;
  while (slots_[i].at != 0 && !same_name(name_at(slots_[i]), name)) i = (i + 1) & mask;
  return i;
}

// The name must not be in the table yet. Growing moves the slots, so references to them from
// before are void.
OutputFolder::Slot& OutputFolder::add(std::string_view name) {
  // Grows beyond three quarters full: with 64 slots, the 49th name (196 > 192) doubles them to
  // 128.
  if (4 * (used_ + 1) > 3 * slots_.size()) {
    std::vector<Slot> taken(slots_.size() * 2);
    taken.swap(slots_);
    for (const Slot& slot : taken) {
      if (slot.at != 0) slots_[slot_of(name_at(slot))] = slot;
    }
  }
  Slot& slot = slots_[slot_of(name)];
  // Taken before the append, while the size is still where the name will start: after a first name
  // of 5 bytes and its NUL, the second gets 7.
  slot.at = names_.size() + 1;
  names_.append(name).push_back('\0');
  ++used_;
  return slot;
}

}  // namespace boardvue::chxtool
