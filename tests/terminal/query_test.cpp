// The display asks a scripted terminal what it can show: answered at once, late, or not at all.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_io.h"

namespace boardvue::platform::terminal {
namespace {

constexpr char kitty_yes[] = "\x1b_Gi=31;OK\x1b\\";
constexpr char kitty_no[] = "\x1b_Gi=31;EINVAL:unknown\x1b\\";
constexpr char cell_10x20[] = "\x1b[6;20;10t";
constexpr char with_sixel[] = "\x1b[?62;4;22c";
constexpr char without_sixel[] = "\x1b[?62;22c";

// Sets an environment variable for the test's length.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The terminal's side of a pseudo-terminal: when the questions have come it types a key and
// gives the answers it was told to give.
class ScriptedTerminal {
 public:
  ScriptedTerminal(std::string typed, std::string answers)
      : typed_(std::move(typed)), answers_(std::move(answers)) {
    EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    winsize size{};
    size.ws_col = 200;
    size.ws_row = 60;
    ::ioctl(slave_, TIOCSWINSZ, &size);
    ::tcgetattr(slave_, &original_);
    reader_ = std::thread([this] { read_and_answer(); });
  }
  ~ScriptedTerminal() {
    stop_ = true;
    reader_.join();
    ::close(master_);
    ::close(slave_);
  }

  int slave() const { return slave_; }
  const termios& original() const { return original_; }
  void type(std::string_view bytes) {
    EXPECT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // What the display has written so far: all of it, since a marker written after it has come.
  std::string output() {
    static constexpr std::string_view marker = "<end of output>";
    EXPECT_EQ(::write(slave_, marker.data(), marker.size()), ssize_t(marker.size()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::size_t at = output_.find(marker);
        if (at != std::string::npos) {
          std::string before = output_.substr(0, at);
          output_.clear();
          return before;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "the marker never came";
    return {};
  }

 private:
  void read_and_answer() {
    char buffer[4096];
    bool answered = false;
    while (!stop_) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 20) <= 0) continue;
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) return;
      std::lock_guard<std::mutex> lock(mutex_);
      output_.append(buffer, std::size_t(got));
      if (!answered && output_.find(terminal_questions) != std::string::npos) {
        answered = true;
        type(typed_ + answers_);
      }
    }
  }

  std::string typed_, answers_;
  int master_ = -1, slave_ = -1;
  termios original_{};
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
};

enum class Shown { symbols, sixel, kitty, refused };

// What the first frame of the display was drawn as.
Shown shown_by(TerminalDisplay& display, ScriptedTerminal& terminal, int& image_width) {
  terminal.output();
  display.enter_graphics();
  Framebuffer frame;
  frame.put_char(1, 1, 'A', 15, 0);
  display.present(frame);
  const std::string out = terminal.output();
  display.leave_graphics();
  if (const std::size_t kitty = out.find("\x1b_Ga=T"); kitty != std::string::npos) {
    std::sscanf(out.c_str() + out.find("s=", kitty), "s=%d", &image_width);
    return Shown::kitty;
  }
  if (out.find("\x1bP") != std::string::npos) return Shown::sixel;
  return out.find('A') != std::string::npos ? Shown::symbols : Shown::refused;
}

struct Case {
  const char* name;
  const char* term;
  const char* asked;  // BOARDVUE_TERMINAL_GRAPHICS
  std::string answers;
  std::string late;  // answers that come after the wait, with the next key
  Shown expected;
  int image_width = 0;
};

TEST(TerminalQuestions, TheModeFollowsTheAnswersAndNoKeyIsLost) {
  const Case cases[] = {
      // The cell size answered makes a 200x60 terminal of 10x20 cells room for twice the size.
      {"kitty at once", "xterm-kitty", nullptr, std::string(kitty_yes) + cell_10x20 + without_sixel,
       "", Shown::kitty, 1280},
      {"kitty over sixel", "xterm", nullptr, std::string(kitty_yes) + with_sixel, "", Shown::kitty,
       640},
      {"sixel at once", "xterm", nullptr, std::string(kitty_no) + cell_10x20 + with_sixel, "",
       Shown::sixel},
      {"no images", "xterm-256color", nullptr, std::string(kitty_no) + without_sixel, "",
       Shown::symbols},
      {"the variable decides", "xterm", "symbols", std::string(kitty_yes) + with_sixel, "",
       Shown::symbols},
      {"answers after the wait", "xterm-256color", nullptr, "", std::string(kitty_yes) + with_sixel,
       Shown::symbols},
      {"no answer, colours in terminfo", "xterm-256color", nullptr, "", "", Shown::symbols},
      {"no answer, the variable asks for sixel", "xterm", "sixel", "", "", Shown::sixel},
      {"no answer, no colours", "boardvue-unknown-terminal", nullptr, "", "", Shown::refused},
      {"a dumb terminal", "dumb", nullptr, std::string(kitty_yes) + with_sixel, "", Shown::refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVariable term("TERM", c.term);
    ScopedVariable asked("BOARDVUE_TERMINAL_GRAPHICS", c.asked);
    ScriptedTerminal terminal("k", c.answers);
    const char* error = nullptr;
    auto display = open_terminal_display(terminal.slave(), terminal.slave(), &error);
    if (c.expected == Shown::refused) {
      ASSERT_EQ(display, nullptr);
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(std::string(error).find('\n'), std::string::npos) << error;
      termios now{};
      ::tcgetattr(terminal.slave(), &now);
      EXPECT_EQ(now.c_lflag, terminal.original().c_lflag);
      continue;
    }
    ASSERT_NE(display, nullptr) << error;
    int image_width = 0;
    EXPECT_EQ(shown_by(*display, terminal, image_width), c.expected);
    if (c.image_width) {
      EXPECT_EQ(image_width, c.image_width);
    }
    // The key typed while the display waited for answers comes first, then the one typed
    // after the late answers; the answers themselves are no keys.
    EXPECT_EQ(display->read_key(KeyRead::first), 'k');
    terminal.type(c.late + "m");
    EXPECT_EQ(display->read_key(KeyRead::first), 'm');
    display.reset();
    restore_terminal();
  }
}

}  // namespace
}  // namespace boardvue::platform::terminal
