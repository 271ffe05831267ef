// What chxtool writes never replaces what nobody asked it to replace: not a file made while it
// runs, not a device, a FIFO or a socket named as its output, and a kill leaves no trace.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tool.h"

namespace boardvue::chxtool::testing {
namespace {

namespace fs = std::filesystem;
using boardvue::testing::read_file;
using boardvue::testing::run_command;

// A game of a few moves, so that each command writes something small.
constexpr char game[] = "1. e4 e5\n2. Nf3 Nc6\n";

// The commands that write the file named by -o, and how what they write begins.
struct Writer {
  const char* command;
  const char* out;
  const char* begins;
};
const Writer writers[] = {
    {"render", "out.png", "\x89PNG"},
    {"animate", "out.gif", "GIF89a"},
    {"html", "out.html", "<!DOCTYPE html>"},
};

bool begins_with(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

fs::file_type type_at(const fs::path& path) {
  return fs::symlink_status(path).type();
}

// Reads what is written into a FIFO: its buffer is made large enough for the whole output, so
// the writer never waits for the reader and the reading is done after the run.
class FifoReader {
 public:
  explicit FifoReader(const fs::path& path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(fd_, 0);
    EXPECT_GT(::fcntl(fd_, F_SETPIPE_SZ, 1 << 20), 0);
  }
  ~FifoReader() { ::close(fd_); }
  std::string taken() {
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
  }

 private:
  int fd_ = -1;
};

// Takes one connection to a socket at `path` and reads it to its end, on a thread of its own.
class SocketReader {
 public:
  explicit SocketReader(const fs::path& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd_, 1), 0);
    EXPECT_EQ(::pipe2(done_, O_CLOEXEC), 0);
    thread_ = std::thread([this] {
      // A connection waiting is taken even when the run is over.
      pollfd ready[2] = {{fd_, POLLIN, 0}, {done_[0], POLLIN, 0}};
      if (::poll(ready, 2, 60000) < 1 || (ready[0].revents & POLLIN) == 0) return;
      const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      char buffer[65536];
      for (ssize_t n; (n = ::read(peer, buffer, sizeof buffer)) > 0;) text_.append(buffer, n);
      ::close(peer);
    });
  }
  ~SocketReader() {
    if (thread_.joinable()) taken();
    ::close(fd_);
    ::close(done_[0]);
    ::close(done_[1]);
  }
  // What was read, once the run is over.
  std::string taken() {
    EXPECT_EQ(::write(done_[1], "", 1), 1);
    thread_.join();
    return text_;
  }

 private:
  int fd_ = -1;
  int done_[2] = {-1, -1};
  std::thread thread_;
  std::string text_;
};

std::vector<std::string> args_of(const Writer& w, const std::string& out, bool force) {
  std::vector<std::string> args = {w.command, "g.chx", "-o", out};
  if (force) args.push_back("--force");
  return args;
}

// A FIFO, a socket, a character device, or a symlink to one, is written into and stays what
// it is, with or without --force; so are standard output and its names.
TEST(Outputs, AStreamIsWrittenIntoAndNeverReplaced) {
  for (const Writer& w : writers) {
    for (const bool force : {false, true}) {
      SCOPED_TRACE(std::string(w.command) + (force ? " --force" : ""));
      ScratchDir dir;
      dir.write("g.chx", game);
      {
        FifoReader fifo(dir.path() / "pipe");
        const auto r = chxtool(args_of(w, "pipe", force), dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(begins_with(fifo.taken(), w.begins));
        EXPECT_EQ(type_at(dir.path() / "pipe"), fs::file_type::fifo);
      }
      {
        FifoReader fifo(dir.path() / "pipe2");
        fs::create_symlink("pipe2", dir.path() / "link");
        const auto r = chxtool(args_of(w, "link", force), dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(begins_with(fifo.taken(), w.begins));
        EXPECT_EQ(type_at(dir.path() / "link"), fs::file_type::symlink);
      }
      {
        SocketReader socket(dir.path() / "socket");
        const auto r = chxtool(args_of(w, "socket", force), dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(begins_with(socket.taken(), w.begins));
        EXPECT_EQ(type_at(dir.path() / "socket"), fs::file_type::socket);
      }
      // A node of its own stands for /dev/null: a tool that replaced it would harm nothing.
      if (::geteuid() == 0) {
        const auto null = dir.path() / "null";
        ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
        const auto r = chxtool(args_of(w, "null", force), dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(type_at(null), fs::file_type::character);
      }
      // Standard output (a file here): the output goes there, the report to standard error.
      for (const char* out : {"-", "/dev/stdout", "/dev/fd/1"}) {
        if (force && std::string(out) != "-") continue;  // nothing of the system is risked
        const auto r = chxtool(args_of(w, out, force), dir.path());
        EXPECT_EQ(r.status, 0) << out << ": " << r.err;
        EXPECT_TRUE(begins_with(r.out, w.begins)) << out;
        EXPECT_EQ(r.out.find(" bytes\n"), std::string::npos) << out << ": a report in the output";
      }
      EXPECT_EQ(fs::exists(dir.path() / w.out), false);
    }
  }
}

// A file, or a symlink to one, is kept without --force and replaced with it, the symlink's
// own file untouched; render now as the others.
TEST(Outputs, AFileIsReplacedOnlyWithForce) {
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.command);
    ScratchDir outside;
    const auto theirs = outside.write("theirs", "theirs\n");
    ScratchDir dir;
    dir.write("g.chx", game);
    dir.write(w.out, "mine\n");
    fs::create_symlink(theirs, dir.path() / "link");
    for (const std::string& out : {std::string(w.out), std::string("link")}) {
      const auto kept = chxtool(args_of(w, out, false), dir.path());
      EXPECT_EQ(kept.status, 1) << out;
      EXPECT_EQ(kept.err, "chxtool " + std::string(w.command) + ": " + out +
                              " exists (--force replaces it)\n");
      const auto replaced = chxtool(args_of(w, out, true), dir.path());
      EXPECT_EQ(replaced.status, 0) << out << ": " << replaced.err;
      EXPECT_EQ(type_at(dir.path() / out), fs::file_type::regular) << out;
      EXPECT_TRUE(begins_with(dir.read(out), w.begins)) << out;
    }
    EXPECT_EQ(outside.read("theirs"), "theirs\n");
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      EXPECT_NE(entry.path().filename().string().rfind(".~", 0), 0u) << entry.path();
    }
  }
}

// The numbers in "N files: N exported, ..." or "N games: N written, ...".
int count_of(const std::string& err, const std::string& what) {
  std::smatch m;
  const std::regex line("([0-9,]+) " + what);
  if (!std::regex_search(err, m, line)) return -1;
  std::string digits = m[1];
  digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
  return std::stoi(digits);
}

// Runs the two commands at once in `cwd`, their standard error kept in err0 and err1.
void run_both(const std::string& first, const std::string& second, const fs::path& cwd) {
  const std::string tool = CHXTOOL_EXE;
  const auto r = run_command({"/bin/sh", "-c",
                              tool + " " + first + " 2>err0 >/dev/null & " + tool + " " + second +
                                  " 2>err1 >/dev/null & wait"},
                             "", cwd);
  ASSERT_EQ(r.status, 0) << r.err;
}

// Two exports of files of the same names into one folder at once: each file is written by one
// of them, whole, and each says truly how many it wrote; none replaces the other's.
TEST(Outputs, TwoExportsIntoOneFolderEachWriteTheirOwn) {
  constexpr int files = 300;
  for (int attempt = 0; attempt < 4; ++attempt) {
    ScratchDir dir;
    fs::create_directories(dir.path() / "a");
    fs::create_directories(dir.path() / "b");
    std::string list_a, list_b;
    for (int i = 0; i < files; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "g%03d.chx", i);
      dir.write(std::string("a/") + name, "1. e4 e5\n");
      dir.write(std::string("b/") + name, "1. d4 d5\n");
      list_a += std::string("a/") + name + "\n";
      list_b += std::string("b/") + name + "\n";
    }
    dir.write("list_a", list_a);
    dir.write("list_b", list_b);
    run_both("export --from list_a -o out", "export --from list_b -o out", dir.path());
    const std::string err_a = dir.read("err0"), err_b = dir.read("err1");
    int from_a = 0, from_b = 0;
    for (const fs::path& file : files_in(dir.path() / "out")) {
      const std::string pgn = read_file(file);
      from_a += pgn.find("1. e4 e5") != std::string::npos;
      from_b += pgn.find("1. d4 d5") != std::string::npos;
    }
    ASSERT_EQ(files_in(dir.path() / "out").size(), static_cast<std::size_t>(files));
    ASSERT_EQ(from_a + from_b, files) << "a file is neither's whole export";
    ASSERT_EQ(count_of(err_a, "exported"), from_a) << err_a;
    ASSERT_EQ(count_of(err_b, "exported"), from_b) << err_b;
  }
}

// Two imports of different archives into one folder at once write every game of both.
TEST(Outputs, TwoImportsIntoOneFolderEachWriteTheirOwn) {
  constexpr int games = 300;
  for (int attempt = 0; attempt < 2; ++attempt) {
    ScratchDir dir;
    std::string a, b;
    for (int i = 0; i < games; ++i) {
      a += "[Event \"a" + std::to_string(i) + "\"]\n\n1. e4 e5 *\n\n";
      b += "[Event \"b" + std::to_string(i) + "\"]\n\n1. d4 d5 *\n\n";
    }
    dir.write("a/games.pgn", a);
    dir.write("b/games.pgn", b);
    run_both("import a/games.pgn -o out", "import b/games.pgn -o out", dir.path());
    EXPECT_EQ(count_of(dir.read("err0"), "written"), games) << dir.read("err0");
    EXPECT_EQ(count_of(dir.read("err1"), "written"), games) << dir.read("err1");
    std::map<char, int> events;
    for (const fs::path& file : files_in(dir.path() / "out")) {
      const std::string text = read_file(file);
      const auto at = text.find("[Event \"");
      ASSERT_NE(at, std::string::npos) << file;
      ++events[text[at + 8]];
    }
    EXPECT_EQ(events, (std::map<char, int>{{'a', games}, {'b', games}}));
  }
}

// Waits, a minute at most, until `count` entries have been made in the watched folder.
bool wait_for_entries(int watch, int count) {
  alignas(inotify_event) char events[4096];
  pollfd ready{watch, POLLIN, 0};
  int seen = 0;
  while (seen < count && ::poll(&ready, 1, 60000) == 1) {
    const ssize_t got = ::read(watch, events, sizeof events);
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(events + at);
      seen += (e->mask & IN_CREATE) != 0;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  return seen >= count;
}

// Runs chxtool with `args` in `cwd` and kills it with SIGKILL right after the `after`-th entry
// is made in `out` (or lets it end, if it makes fewer).
void kill_after(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& out,
                int after) {
  fs::create_directories(out);
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, out.c_str(), IN_CREATE), 0);
  std::vector<std::string> words = args;
  words.insert(words.begin(), CHXTOOL_EXE);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  wait_for_entries(watch, after);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(watch);
}

// What a folder holds, by name.
std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::path& file : files_in(dir)) files[file.filename().string()] = read_file(file);
  return files;
}

// What a killed run left in `out`: some files, each as a whole run writes it, and no
// temporary one.
template <class Contents>
void expect_only_whole_files(const fs::path& out, const Contents& whole) {
  const auto left = contents(out);
  EXPECT_FALSE(left.empty());
  for (const auto& [name, text] : left) {
    EXPECT_NE(name.rfind(".~", 0), 0u) << "a temporary file is left: " << name;
    const auto same = whole.find(name);
    EXPECT_TRUE(same != whole.end() && same->second == text) << name << " is not whole";
  }
}

// Killed at any moment, import leaves only whole files, each as a whole run writes it, and
// no temporary one.
TEST(Outputs, AKilledImportLeavesNoTemporaryFile) {
  ScratchDir dir;
  std::string pgn;
  for (int i = 0; i < 2000; ++i) {
    pgn += "[Event \"e" + std::to_string(i) + "\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n\n";
  }
  dir.write("games.pgn", pgn);
  ASSERT_EQ(chxtool({"import", "games.pgn", "-o", "whole"}, dir.path()).status, 0);
  const auto whole = contents(dir.path() / "whole");
  for (const int after : {1, 2, 7, 40, 150}) {
    SCOPED_TRACE(after);
    const fs::path out = dir.path() / ("out" + std::to_string(after));
    kill_after({"import", "games.pgn", "-o", out.string()}, dir.path(), out, after);
    expect_only_whole_files(out, whole);
  }
}

// So does html making a site, whose index is written as the games go.
TEST(Outputs, AKilledSiteLeavesNoTemporaryFile) {
  ScratchDir dir;
  for (int i = 0; i < 150; ++i) dir.write("games/g" + std::to_string(i) + ".chx", game);
  ASSERT_EQ(chxtool({"html", "games", "-o", "whole"}, dir.path()).status, 0);
  const auto whole = contents(dir.path() / "whole");
  for (const int after : {1, 3, 20, 60}) {
    SCOPED_TRACE(after);
    const fs::path out = dir.path() / ("out" + std::to_string(after));
    kill_after({"html", "games", "-o", out.string()}, dir.path(), out, after);
    expect_only_whole_files(out, whole);
  }
}

}  // namespace
}  // namespace boardvue::chxtool::testing
