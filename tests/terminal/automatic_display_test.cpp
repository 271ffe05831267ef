// The display chosen from the session, with a terminal on standard input: the terminal display
// even when standard output goes to a file; where neither a window nor a terminal that can draw
// is to be had, one line and status 1 before anything is shown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/harness.h"

namespace boardvue::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Only a failing test waits this long.
constexpr milliseconds timeout(60000);

// Variables set for the run; a null value unsets the variable.
using Variables = std::vector<std::pair<const char*, const char*>>;

// No graphical session, and nothing chosen: the program decides.
const Variables no_session = {{"BOARDVUE_DISPLAY", nullptr}, {"DISPLAY", nullptr},
                              {"WAYLAND_DISPLAY", nullptr},  {"WAYLAND_SOCKET", nullptr},
                              {"XDG_RUNTIME_DIR", nullptr},  {"SDL_VIDEODRIVER", nullptr}};

// boardvue with a pseudo-terminal as the terminal of its session and its standard input; its
// standard output on the terminal too, or in the file `out`; standard error in `err`.
class OnTerminal {
 public:
  OnTerminal(const fs::path& dir, const std::vector<std::string>& args, const Variables& variables,
             bool output_to_file)
      : out_(dir / ".out"), err_(dir / ".err") {
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 35;
    int terminal = -1;
    if (::openpty(&master_, &terminal, nullptr, nullptr, &size) != 0) return;
    std::vector<std::string> argv = {BOARDVUE_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (auto& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    const std::string out = out_.string(), err = err_.string(), cwd = dir.string();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      ::ioctl(terminal, TIOCSCTTY, 0);
      ::dup2(terminal, 0);
      ::dup2(output_to_file ? ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : terminal,
             1);
      ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      ::close(master_);
      if (::chdir(cwd.c_str()) != 0) ::_exit(126);
      for (const auto& [name, value] : variables) {
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
      }
      ::execv(pointers[0], pointers.data());
      ::_exit(127);
    }
    ::close(terminal);
  }
  ~OnTerminal() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  OnTerminal(const OnTerminal&) = delete;
  OnTerminal& operator=(const OnTerminal&) = delete;

  bool started() const { return pid_ > 0; }
  void type(const std::string& keys) {
    [[maybe_unused]] const ssize_t ignored = ::write(master_, keys.data(), keys.size());
  }
  // Reads what the terminal shows until it holds `text`; false when it never does.
  bool shows(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (shown_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !read_some(50)) return false;
    }
    return true;
  }
  // The exit status (128 + N for signal N), reading the terminal on to its end.
  std::optional<int> wait() {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_ && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        read_some(2);
      }
    }
    while (read_some(0)) {
    }
    return status_;
  }
  const std::string& shown() const { return shown_; }
  // Whether the terminal is back in line mode with echo, as the user had it.
  bool restored() const {
    termios modes{};
    return ::tcgetattr(master_, &modes) == 0 && (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO);
  }
  std::string out() const { return read_file(out_); }
  std::string err() const { return read_file(err_); }

 private:
  // False once the terminal has nothing more to read.
  bool read_some(int wait_ms) {
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, wait_ms) <= 0) return wait_ms > 0;
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;
    shown_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  fs::path out_, err_;
  std::string shown_;
  std::optional<int> status_;
};

Variables with(Variables variables, const Variables& more) {
  variables.insert(variables.end(), more.begin(), more.end());
  return variables;
}

// A terminal that cannot draw the replay is told so at once; a display asked for by name, or a
// script's input, goes on as it always has.
TEST(AutomaticDisplay, WithNoWindowAndADumbTerminalTheProgramSaysWhyAndEnds) {
  struct Case {
    const char* what;
    Variables variables;
    bool output_to_file;
    int status;
    const char* shown;  // what the terminal shows; null: nothing, and one line on standard error
  };
  const Variables dumb = with(no_session, {{"TERM", "dumb"}});
  const Case cases[] = {
      {"chosen from the session", dumb, false, 1, nullptr},
      {"with standard output in a file", dumb, true, 1, nullptr},
      {"text asked for: the menu, then the PC's refusal",
       with(dumb, {{"BOARDVUE_DISPLAY", "text"}}), false, 0,
       "Unable to Proceed, VGA adapter required w/ color monitor."},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    copy_shipped_files(dir.path());
    OnTerminal program(dir.path(), {"opera.chx"}, c.variables, c.output_to_file);
    ASSERT_TRUE(program.started());
    if (c.shown) {
      ASSERT_TRUE(program.shows(c.shown)) << c.what << ": " << program.shown();
      program.type("\nq\n");
    }
    EXPECT_EQ(program.wait(), c.status) << c.what << ": " << program.err();
    const std::string err = program.err();
    if (c.shown) {
      EXPECT_EQ(err, "") << c.what;
    } else {
      EXPECT_EQ(err.rfind("boardvue: cannot replay here: no window (", 0), 0u) << c.what << err;
      EXPECT_NE(err.find("TERM=dumb"), std::string::npos) << c.what << ": " << err;
      EXPECT_EQ(err.find('\n'), err.size() - 1) << c.what << ": " << err;
      EXPECT_EQ(program.shown(), "") << c.what;
      EXPECT_EQ(program.out(), "") << c.what;
    }
  }
}

// Standard input not a terminal is a script's: headless, whatever the terminal is.
TEST(AutomaticDisplay, AScriptsInputIsHeadlessEvenWithADumbTerminal) {
  ScratchDir dir;
  copy_shipped_files(dir.path());
  const auto run = run_command({BOARDVUE_EXE, "opera.chx"}, "dd\x1bq\n", dir.path(),
                               {{"BOARDVUE_DISPLAY", ""}, {"TERM", "dumb"}, {"DISPLAY", ""}});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("M A I N"), std::string::npos) << run.out;
}

TEST(AutomaticDisplay, WithStandardOutputInAFileTheTerminalStillShowsTheReplay) {
  ScratchDir dir;
  copy_shipped_files(dir.path());
  OnTerminal program(
      dir.path(), {"opera.chx"},
      with(no_session, {{"TERM", "xterm-256color"}, {"BOARDVUE_TERMINAL_GRAPHICS", "symbols"}}),
      true);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.shows("forward \u00b7 u/")) << program.shown() << program.err();
  program.type("\x1b");
  ASSERT_TRUE(program.shows("Command or game file:")) << program.shown();
  program.type("q\r");
  EXPECT_EQ(program.wait(), 0) << program.err();
  EXPECT_EQ(program.err(), "");
  EXPECT_EQ(program.out(), "") << "standard output is the file's alone";
  EXPECT_TRUE(program.restored()) << "line mode and echo back";
}

}  // namespace
}  // namespace boardvue::testing
