// The program on a pseudo-terminal that goes away under it, at the menu and during a replay.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/harness.h"

namespace boardvue::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// What the user is promised; the program needs a few milliseconds.
constexpr milliseconds lost_deadline(1000);
// Only a failing test waits this long for the program's screen.
constexpr milliseconds screen_timeout(60000);

// The last text of the menu before it waits for a line, and of a replay frame (its caption).
constexpr char menu_prompt[] = "Command or game file:";
constexpr char replay_caption[] = "forward \u00b7 u/";

struct Ending {
  bool exited = false;
  int status = -1;  // the exit status, or the signal that ended it
};

// boardvue with the terminal display on the far end of a pseudo-terminal, its standard error
// in `err`. As the terminal of its own session, the terminal's hang-up signals it; else only
// its reads and writes learn that the terminal has gone.
class ProgramOnPty {
 public:
  ProgramOnPty(const fs::path& dir, const std::vector<std::string>& args, bool controlling,
               const fs::path& err)
      : err_(err) {
    winsize size{};
    size.ws_col = 120;
    size.ws_row = 40;
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
    std::vector<std::string> argv = {BOARDVUE_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> arg_pointers;
    for (auto& arg : argv) arg_pointers.push_back(arg.data());
    arg_pointers.push_back(nullptr);
    const std::string err_name = err_.string();
    const std::string cwd = dir.string();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      if (controlling) ::ioctl(slave, TIOCSCTTY, 0);
      const int err_fd = ::open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(slave, 0);
      ::dup2(slave, 1);
      ::dup2(err_fd, 2);
      ::close(master_);
      if (::chdir(cwd.c_str()) != 0) ::_exit(126);
      ::setenv("BOARDVUE_DISPLAY", "terminal", 1);
      ::setenv("BOARDVUE_TERMINAL_GRAPHICS", "symbols", 1);
      ::setenv("TERM", "xterm-256color", 1);
      ::signal(SIGHUP, SIG_DFL);
      ::execv(arg_pointers[0], arg_pointers.data());
      ::_exit(127);
    }
    ::close(slave);
  }

  ~ProgramOnPty() {
    hang_up();
    if (pid_ > 0 && !ending_) {
      ::kill(pid_, SIGKILL);
      wait(milliseconds(60000));
    }
  }

  bool started() const { return pid_ > 0; }

  // Reads what the program writes until `text` has come; false when it never does.
  bool wait_for(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
    while (output_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) return false;
      output_.append(buffer, std::size_t(got));
    }
    return true;
  }

  // The terminal's far end closes, as a terminal window or an SSH connection does.
  void hang_up() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  std::optional<Ending> wait(milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ending_) {
      int status = 0;
      const pid_t got = ::waitpid(pid_, &status, WNOHANG);
      if (got == pid_) {
        ending_ =
            WIFEXITED(status) ? Ending{true, WEXITSTATUS(status)} : Ending{false, WTERMSIG(status)};
      } else if (std::chrono::steady_clock::now() > deadline) {
        return std::nullopt;
      } else {
        std::this_thread::sleep_for(milliseconds(2));
      }
    }
    return ending_;
  }

  std::string err() const { return read_file(err_); }
  const std::string& output() const { return output_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  fs::path err_;
  std::string output_;
  std::optional<Ending> ending_;
};

// Every file in `dir` with what it holds.
std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    files[entry.path().filename().string()] = read_file(entry.path());
  }
  return files;
}

struct Loss {
  const char* name;
  bool in_replay;
  bool controlling;  // the terminal of the program's session: its hang-up is a SIGHUP
};

void PrintTo(const Loss& loss, std::ostream* out) {
  *out << loss.name;
}

class LostTerminal : public ::testing::TestWithParam<Loss> {};

TEST_P(LostTerminal, EndsTheProgramAtOnceTouchingNoFile) {
  const Loss& loss = GetParam();
  ScratchDir dir;
  ScratchDir output;
  copy_shipped_files(dir.path());
  const auto files_before = files_in(dir.path());
  std::vector<std::string> args;
  if (loss.in_replay) args.push_back("opera.chx");
  ProgramOnPty program(dir.path(), args, loss.controlling, output.path() / "err");
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.wait_for(loss.in_replay ? replay_caption : menu_prompt))
      << program.output() << program.err();
  program.hang_up();
  const auto ending = program.wait(lost_deadline);
  ASSERT_TRUE(ending) << "still running a second after the terminal went";
  // The kernel wakes the read before it sends the session's SIGHUP, so on the controlling
  // terminal either may end the program first.
  if (loss.controlling && !ending->exited) {
    EXPECT_EQ(ending->status, SIGHUP) << program.err();
    EXPECT_EQ(program.err(), "");
  } else {
    EXPECT_TRUE(ending->exited) << "signal " << ending->status;
    EXPECT_EQ(ending->status, 1);
    EXPECT_EQ(program.err(), "boardvue: the terminal has gone away (its input ended)\n");
  }
  EXPECT_EQ(files_in(dir.path()), files_before);
}

INSTANTIATE_TEST_SUITE_P(Losses, LostTerminal,
                         ::testing::Values(Loss{"AtTheMenu", false, false},
                                           Loss{"DuringAReplay", true, false},
                                           Loss{"AtTheMenuBySighup", false, true},
                                           Loss{"DuringAReplayBySighup", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boardvue::testing
