#include "platform/files.h"

#include "platform/side_thread.h"

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace boardvue::platform {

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

}  // namespace boardvue::platform
