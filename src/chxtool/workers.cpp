// Worker processes: each takes every jobs-th chunk of the inputs and sends back, per input, its
// lines in the order they were written and its status; the parent reads the chunks in turn, so
// a worker ahead of the others waits on its full pipe, and memory stays bounded.
#include "chxtool/workers.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <vector>

#include "chxtool/escape.h"

namespace boardvue::chxtool {

namespace {

enum Kind : std::uint32_t { out_bytes = 1, err_bytes = 2, input_done = 3 };

struct Head {
  std::uint32_t input;
  std::uint32_t kind;
  std::int32_t status;
  std::uint32_t size;  // of what follows
};

// Sent once this much is held, and at the end of each chunk.
constexpr std::size_t send_at = 1 << 16;

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// What a worker sends: the bytes of each stream in the order they were written, each input
// closed by its status.
class Wire {
 public:
  explicit Wire(int fd) : fd_(fd) {}

  void start(std::size_t input) { input_ = static_cast<std::uint32_t>(input); }

  void add(Kind kind, const char* data, std::size_t size) {
    std::lock_guard lock(mutex_);
    if (open_ == none || open_kind_ != kind) open(kind, 0, 0);
    bytes_.append(data, size);
    Head head;
    std::memcpy(&head, bytes_.data() + open_, sizeof head);
    head.size += static_cast<std::uint32_t>(size);
    std::memcpy(bytes_.data() + open_, &head, sizeof head);
    if (bytes_.size() >= send_at) send_held();
  }

  void done(int status, std::string_view result) {
    std::lock_guard lock(mutex_);
    open(input_done, status, static_cast<std::uint32_t>(result.size()));
    bytes_.append(result);
    open_ = none;
    ++input_;
  }

  void send() {
    std::lock_guard lock(mutex_);
    send_held();
  }

 private:
  static constexpr std::size_t none = static_cast<std::size_t>(-1);

  void open(Kind kind, int status, std::uint32_t size) {
    open_ = bytes_.size();
    open_kind_ = kind;
    const Head head{input_, kind, status, size};
    bytes_.append(reinterpret_cast<const char*>(&head), sizeof head);
  }

  // A parent that is gone has nobody to tell.
  void send_held() {
    if (!write_all(fd_, bytes_.data(), bytes_.size())) ::_exit(1);
    bytes_.clear();
    open_ = none;
  }

  std::mutex mutex_;
  int fd_;
  std::string bytes_;
  std::size_t open_ = none;
  Kind open_kind_ = out_bytes;
  std::uint32_t input_ = 0;
};

// std::cout or std::cerr of a worker, onto the wire.
class Capture : public std::streambuf {
 public:
  Capture(Wire& wire, Kind kind) : wire_(wire), kind_(kind) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    wire_.add(kind_, &byte, 1);
    return c;
  }
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    wire_.add(kind_, data, static_cast<std::size_t>(size));
    return size;
  }

 private:
  Wire& wire_;
  Kind kind_;
};

struct Plan {
  std::size_t count, chunk, workers;
  std::size_t first(std::size_t c) const { return std::min(c * chunk, count); }
  std::size_t chunks() const { return (count + chunk - 1) / chunk; }
};

[[noreturn]] void be_worker(int fd, std::size_t number, const Plan& plan, const ChunkWork& work) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  Wire wire(fd);
  Capture out(wire, out_bytes), err(wire, err_bytes);
  std::cout.rdbuf(&out);
  std::cerr.rdbuf(&err);
  const InputDone done = [&](int status, std::string_view result) { wire.done(status, result); };
  for (std::size_t c = number; c < plan.chunks(); c += plan.workers) {
    wire.start(plan.first(c));
    work(plan.first(c), plan.first(c + 1), done);
    wire.send();
  }
  ::_exit(0);
}

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::string held;  // read, not yet taken
  std::size_t at = 0;
  std::string ended;  // why it ended before its inputs were done; empty while it works
};

std::string how_it_ended(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::string("it cannot be waited for: ") + std::strerror(errno);
  }
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return "its worker process was killed by signal " + std::to_string(signal) + " (" +
           ::strsignal(signal) + ")";
  }
  return "its worker process ended with status " + std::to_string(WEXITSTATUS(status)) +
         " before it";
}

// Makes `size` bytes past `at` readable in `held`: false at the end of the pipe.
bool fill(Worker& w, std::size_t size) {
  while (w.held.size() - w.at < size) {
    if (w.at > 0) {
      w.held.erase(0, w.at);
      w.at = 0;
    }
    char bytes[send_at];
    const ssize_t n = ::read(w.fd, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    w.held.append(bytes, static_cast<std::size_t>(n));
  }
  return true;
}

void stop(Worker& w, const std::string& why) {
  if (!why.empty()) ::kill(w.pid, SIGKILL);
  std::string ended = how_it_ended(w.pid);
  w.ended = why.empty() ? ended : why;
  w.pid = -1;
  ::close(w.fd);
  w.fd = -1;
}

// Input `input`'s lines and status from `w`, which has it next: false when the worker ended.
bool take_input(Worker& w, std::size_t input, const InputTaken& taken) {
  while (w.ended.empty()) {
    Head head;
    if (!fill(w, sizeof head)) break;
    std::memcpy(&head, w.held.data() + w.at, sizeof head);
    if (head.input != input) {
      stop(w, "its worker process sent another input's lines");
      return false;
    }
    if (!fill(w, sizeof head + head.size)) break;
    const std::string_view bytes(w.held.data() + w.at + sizeof head, head.size);
    w.at += sizeof head + head.size;
    if (head.kind == out_bytes) {
      std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else if (head.kind == err_bytes) {
      std::cerr.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
      taken(input, head.status, bytes);
      return true;
    }
  }
  if (w.ended.empty()) stop(w, "");
  return false;
}

void run_here(std::size_t count, const ChunkWork& work, const InputTaken& taken) {
  std::size_t next = 0;
  work(0, count, [&](int status, std::string_view result) { taken(next++, status, result); });
}

}  // namespace

int cores_available() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

void run_in_workers(const char* command, std::span<const std::string> names, int jobs,
                    const ChunkWork& work, const InputTaken& taken) {
  const std::size_t count = names.size();
  const std::size_t asked = static_cast<std::size_t>(std::max(jobs, 1));
  // A few chunks a worker, so that one slow chunk holds up little; small enough that a worker
  // sets up its reading once for many files.
  Plan plan{count, std::clamp<std::size_t>(count / (asked * 4), 1, 256), 0};
  plan.workers = std::min(asked, plan.chunks());
  if (plan.workers <= 1) return run_here(count, work, taken);

  // The children get what is buffered here, and decide nothing on their own terminal.
  out_is_terminal();
  err_is_terminal();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::vector<Worker> workers(plan.workers);
  for (std::size_t n = 0; n < plan.workers; ++n) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      workers[n].ended = std::string("no pipe for its worker process: ") + std::strerror(errno);
      continue;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ends[0]);
      for (std::size_t k = 0; k < n; ++k) {
        if (workers[k].fd >= 0) ::close(workers[k].fd);
      }
      be_worker(ends[1], n, plan, work);
    }
    ::close(ends[1]);
    if (pid < 0) {
      workers[n].ended = std::string("no worker process for it: ") + std::strerror(errno);
      ::close(ends[0]);
      continue;
    }
    workers[n].pid = pid;
    workers[n].fd = ends[0];
  }
  for (std::size_t c = 0; c < plan.chunks(); ++c) {
    Worker& w = workers[c % plan.workers];
    for (std::size_t i = plan.first(c); i < plan.first(c + 1); ++i) {
      if (take_input(w, i, taken)) continue;
      err_line(std::string("chxtool ") + command + ": " + names[i] + ": not done: " + w.ended);
      taken(i, input_lost, "");
    }
  }
  for (Worker& w : workers) {
    if (w.pid >= 0) stop(w, "");
  }
}

}  // namespace boardvue::chxtool
