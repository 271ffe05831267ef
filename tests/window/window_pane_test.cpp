// The game pane in a real window under Xvfb: beside the PC screen where there is room, never
// over it, the step shown boxed, a click typing the keys to its step; and today's window
// wherever there is no room, no pane, no font or no graphics.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "control/game_state.h"
#include "gamefile/loader.h"
#include "platform/palette.h"
#include "platform/window/pane_view.h"
#include "platform/window/text_console.h"
#include "platform/window/window_display.h"
#include "replay/replay_start.h"
#include "sample_pane.h"
#include "support/harness.h"
#include "wholegame/whole_game.h"
#include "x_session.h"

namespace boardvue::testing {
namespace {

using namespace std::string_literals;
using platform::Framebuffer;
using platform::GamePane;

// Only a failing test waits this long; a loaded machine may need much of it.
constexpr milliseconds patience(60000);

// A PC screen with every colour, lone pixels and text, so that a scale or a shift shows.
std::unique_ptr<Framebuffer> test_screen() {
  auto screen = std::make_unique<Framebuffer>();
  const platform::FillMask solid = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  for (int colour = 0; colour < 16; ++colour) {
    screen->fill_rect(colour * 40, 0, colour * 40 + 39, 479, static_cast<std::uint8_t>(colour),
                      solid);
  }
  screen->hline(0, 639, 240, 15, 0xAAAA);
  const char text[] = "Anderssen - Kieseritzky";
  for (int i = 0; text[i]; ++i) {
    screen->put_char(2, 3 + i, static_cast<unsigned char>(text[i]), 14, 1);
  }
  return screen;
}

std::uint32_t rgb(int index) {
  const auto& c = platform::vga_palette[static_cast<std::size_t>(index & 0x0F)];
  return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// A window display in a child process, replaying a pane as the program does: every key read
// goes back on a pipe; d and u step, e empties the pane, t leaves graphics mode, and after
// each key the step is shown and the screen presented; Escape ends.
class PaneWindow {
 public:
  PaneWindow(const XServer& x, const GamePane& pane, const Framebuffer& screen,
             const char* font = platform::pane_font_file) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      run(x, pane, screen, font, fds[1]);
    }
    ::close(fds[1]);
    keys_ = fds[0];
  }
  ~PaneWindow() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (keys_ >= 0) ::close(keys_);
  }
  PaneWindow(const PaneWindow&) = delete;
  PaneWindow& operator=(const PaneWindow&) = delete;

  pid_t pid() const { return pid_; }

  // The next `count` keys the display gave, or those that came before the deadline.
  std::string keys(std::size_t count) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (got.size() < count) {
      const auto left =
          std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{keys_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
      char byte = 0;
      if (::read(keys_, &byte, 1) != 1) break;
      got += byte;
    }
    return got;
  }

  // The child's exit status once it has ended; nothing when it has not in time.
  std::optional<int> wait() {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(milliseconds(10));
    }
    return std::nullopt;
  }

 private:
  [[noreturn]] static void run(const XServer& x, const GamePane& pane, const Framebuffer& screen,
                               const char* font, int keys) {
    for (const auto& [name, value] : window_program_env(x)) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    const char* error = "";
    auto display = platform::WindowDisplay::open(&error, font);
    if (!display) {
      std::fprintf(stderr, "no window: %s\n", error);
      ::_exit(2);
    }
    display->enter_graphics();
    display->set_game_pane(std::make_shared<GamePane>(pane));
    display->show_pane_step(0);
    display->present(screen);
    bool graphics = true;
    int step = 0;
    while (const auto key = display->read_key(platform::KeyRead::first)) {
      if (::write(keys, &*key, 1) != 1 || *key == 0x1b) break;
      if (*key == 'd' && step < pane.steps) ++step;
      if (*key == 'u' && step > 1) --step;
      if (*key == 'e') display->set_game_pane(std::make_shared<GamePane>());
      if (*key == 't') {
        display->leave_graphics();
        graphics = false;
      }
      display->show_pane_step(step);
      if (graphics) display->present(screen);
    }
    // Nothing of the test's own process is torn down here.
    display->close_window();
    ::_exit(0);
  }

  pid_t pid_ = -1;
  int keys_ = -1;
};

struct Place {
  std::string id;
  int x = 0, y = 0;
};

std::optional<Place> find_window(XServer& x, pid_t pid) {
  const auto search = x.run({"xdotool", "search", "--sync", "--onlyvisible", "--pid",
                             std::to_string(pid), "--name", "^BoardVue"});
  if (search.status != 0 || search.out.empty()) return std::nullopt;
  Place place;
  place.id = search.out.substr(0, search.out.find('\n'));
  std::istringstream lines(x.run({"xdotool", "getwindowgeometry", "--shell", place.id}).out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("X=", 0) == 0) place.x = std::atoi(line.c_str() + 2);
    if (line.rfind("Y=", 0) == 0) place.y = std::atoi(line.c_str() + 2);
  }
  x.run({"xdotool", "windowfocus", "--sync", place.id});
  return place;
}

// What each pixel of the window should be, 0xRRGGBB.
using Expected = std::function<std::uint32_t(int x, int y)>;

// The PC screen at that place in the window, black around it.
Expected screen_at(const Framebuffer& screen, SDL_Rect at) {
  return [&screen, at](int x, int y) -> std::uint32_t {
    if (x < at.x || y < at.y || x >= at.x + at.w || y >= at.y + at.h) return 0;
    const int scale = at.w / platform::screen_width;
    return rgb(screen.pixel((x - at.x) / scale, (y - at.y) / scale));
  };
}

// The screen and the pane as the window splits an output of that size, the pane showing
// `step` as a PaneView of its own draws it.
struct Split {
  platform::OutputSplit split;
  std::shared_ptr<platform::PaneView> view = std::make_shared<platform::PaneView>();
};

Split split_of(int width, int height, const GamePane& pane, int step) {
  Split s{platform::split_for_pane(width, height, 320)};
  s.view->set_pane(std::make_shared<GamePane>(pane));
  s.view->place(s.split.pane, platform::pane_font_size(s.split.screen.h, 1.0));
  s.view->set_step(step);
  return s;
}

Expected screen_and_pane(const Framebuffer& screen, const Split& s) {
  const Expected pc = screen_at(screen, s.split.screen);
  const SDL_Surface* picture = s.view->picture();
  const SDL_Rect pane = s.split.pane;
  return [pc, picture, pane](int x, int y) -> std::uint32_t {
    if (x < pane.x || !picture) return pc(x, y);
    const auto* row = static_cast<const std::uint8_t*>(picture->pixels) + y * picture->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x - pane.x] & 0xFFFFFF;
  };
}

class PaneOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    x_ = std::make_unique<XServer>("2000x1200x24");
    if (!x_->running()) GTEST_SKIP() << "no X server for the window display: " << x_->error();
    if (!platform::PaneView().usable()) GTEST_SKIP() << "no " << platform::pane_font_file;
    pane_ = sample_pane();
  }

  std::optional<Place> open(PaneWindow& window) {
    auto place = find_window(*x_, window.pid());
    EXPECT_TRUE(place) << "no window appeared";
    return place;
  }

  void resize(const Place& place, int width, int height) {
    width_ = width;
    height_ = height;
    ASSERT_EQ(x_->run({"xdotool", "windowsize", "--sync", place.id, std::to_string(width),
                       std::to_string(height)})
                  .status,
              0);
  }

  void press(const std::string& key) { ASSERT_EQ(x_->run({"xdotool", "key", key}).status, 0); }

  // Window-relative, as a user's pointer.
  void click_at(const Place& place, const std::vector<std::pair<int, int>>& points) {
    std::vector<std::string> argv = {"xdotool"};
    for (const auto& [px, py] : points) {
      for (const std::string& word : {"mousemove"s, "--window"s, place.id, std::to_string(px),
                                      std::to_string(py), "click"s, "1"s}) {
        argv.push_back(word);
      }
    }
    ASSERT_EQ(x_->run(argv).status, 0);
  }

  // Waits until the window shows one of the pictures; the reason when it never does.
  std::string wait_for(const Place& place, const std::vector<Expected>& pictures,
                       const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::string why;
    RgbImage root;
    do {
      const auto dump = x_->run({"xwd", "-root", "-silent"});
      if (dump.status != 0) return "xwd failed: " + dump.err;
      root = decode_xwd(dump.out, why);
      if (root.width == 0) return why;
      for (const Expected& expected : pictures) {
        why = differs(root, place, expected);
        if (why.empty()) return "";
      }
      std::this_thread::sleep_for(milliseconds(30));
    } while (std::chrono::steady_clock::now() < deadline);
    const auto dir = std::filesystem::current_path() / "window-shots";
    std::filesystem::create_directories(dir);
    write_rgb_png(root, dir / (name + ".png"));
    return why + " (screen kept in window-shots/" + name + ".png)";
  }

  std::string differs(const RgbImage& root, const Place& place, const Expected& expected) const {
    if (place.x + width_ > root.width || place.y + height_ > root.height) {
      return "the window is not wholly on the screen";
    }
    long wrong = 0;
    std::string first;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const std::uint32_t want = expected(x, y);
        const std::uint32_t got = root.at(place.x + x, place.y + y);
        if (got == want || wrong++ > 0) continue;
        char text[96];
        std::snprintf(text, sizeof text, "first at window pixel (%d, %d): %06x, expected %06x", x,
                      y, got, want);
        first = text;
      }
    }
    return wrong == 0 ? "" : std::to_string(wrong) + " pixels differ, " + first;
  }

  std::unique_ptr<XServer> x_;
  GamePane pane_;
  int width_ = 1280, height_ = 960;  // the window as it opens on this screen
};

TEST_F(PaneOnX, BesideTheScreenThePaneShowsTheStepAndTheScreenStaysExact) {
  const auto screen = test_screen();
  PaneWindow window(*x_, pane_, *screen);
  const auto place = open(window);
  ASSERT_TRUE(place);
  // As it opens the window has no room beside the doubled screen.
  ASSERT_EQ(wait_for(*place, {screen_at(*screen, {0, 0, 1280, 960})}, "pane-opened"), "");
  const struct { int width, height; } sizes[] = {{1600, 960}, {1100, 600}};
  for (const auto& size : sizes) {
    resize(*place, size.width, size.height);
    const Split s = split_of(size.width, size.height, pane_, 0);
    EXPECT_EQ(wait_for(*place, {screen_and_pane(*screen, s)}, "pane-" + std::to_string(size.width)),
              "")
        << size.width << "x" << size.height;
  }
  // The steps the keys reach, boxed where the window shows the pane.
  const struct {
    const char* key;
    int step;
  } keys[] = {{"d", 1}, {"d", 2}, {"d", 3}, {"u", 2}, {"d", 3}, {"d", 4}, {"d", 5}};
  for (const auto& k : keys) {
    press(k.key);
    ASSERT_EQ(window.keys(1), k.key);
    const Split s = split_of(width_, height_, pane_, k.step);
    const SDL_Rect box = s.view->box_of(pane_.marked[static_cast<std::size_t>(k.step)]);
    ASSERT_GT(box.w, 0);
    const Expected expected = screen_and_pane(*screen, s);
    ASSERT_EQ(expected(box.x, box.y), rgb(1)) << "the box of step " << k.step;
    EXPECT_EQ(wait_for(*place, {expected}, "pane-step-"s + std::to_string(k.step)), "")
        << "step " << k.step;
  }
  press("Escape");
  EXPECT_EQ(window.keys(1), "\x1b");
  EXPECT_EQ(window.wait(), 0);
}

TEST_F(PaneOnX, AClickOnAMoveTypesTheKeysToItsStep) {
  const auto screen = test_screen();
  PaneWindow window(*x_, pane_, *screen);
  const auto place = open(window);
  ASSERT_TRUE(place);
  resize(*place, 1100, 600);
  const Split s = split_of(width_, height_, pane_, 0);
  ASSERT_EQ(wait_for(*place, {screen_and_pane(*screen, s)}, "click-start"), "");
  const auto centre = [&](int run) {
    const SDL_Rect box = s.view->box_of(run);
    return std::pair<int, int>{box.x + box.w / 2, box.y + box.h / 2};
  };
  const auto run_of_step = [&](int step) { return pane_.marked[static_cast<std::size_t>(step)]; };
  // The comment at step 5 from the start; then, in one go, the last move and the first: the
  // second click counts from where the first leads.
  click_at(*place, {centre(run_of_step(5))});
  EXPECT_EQ(window.keys(5), "ddddd");
  click_at(*place, {centre(run_of_step(8)), centre(run_of_step(1))});
  EXPECT_EQ(window.keys(10), "ddduuuuuuu");
  // A run of no step, the PC screen and the pane's margin type nothing: the next key read is
  // the one pressed.
  click_at(*place, {centre(0), {300, 300}, {width_ - 2, height_ - 2}});
  press("x");
  EXPECT_EQ(window.keys(1), "x");
  click_at(*place, {centre(run_of_step(4))});
  EXPECT_EQ(window.keys(3), "ddd");
  click_at(*place, {centre(2)});  // the first move number, no step
  press("x");
  EXPECT_EQ(window.keys(1), "x");
  const Split at4 = split_of(width_, height_, pane_, 4);
  EXPECT_EQ(wait_for(*place, {screen_and_pane(*screen, at4)}, "click-step-4"), "");
  press("Escape");
  EXPECT_EQ(window.keys(1), "\x1b");
  EXPECT_EQ(window.wait(), 0);
}

// The text screen centred in the window, the cursor home, in either phase of its blink.
std::vector<Expected> empty_text_screen(int width, int height) {
  const SDL_Rect at = platform::fit_integer_scaled(width, height, platform::screen_width,
                                                   platform::TextConsole::height);
  std::vector<Expected> phases;
  for (const bool cursor : {false, true}) {
    phases.push_back([at, cursor](int x, int y) -> std::uint32_t {
      const int scale = at.w / platform::screen_width;
      const int sx = (x - at.x) / scale;
      const int sy = (y - at.y) / scale;
      const bool on =
          cursor && x >= at.x && y >= at.y && sx < platform::cell_width && sy >= 13 && sy <= 14;
      return on ? rgb(platform::TextConsole::colour) : 0;
    });
  }
  return phases;
}

TEST_F(PaneOnX, WithoutAFontOrAPaneOrGraphicsTheWindowIsAsEver) {
  const auto screen = test_screen();
  const SDL_Rect centred = platform::fit_integer_scaled(1600, 960, 640, 480);
  const struct {
    const char* name;
    const char* font;
    const char* key;  // what the child is told before the window is looked at
  } cases[] = {{"no font", "/nonexistent/DejaVuSans.ttf", nullptr},
               {"an empty pane", platform::pane_font_file, "e"},
               {"text mode", platform::pane_font_file, "t"}};
  for (const auto& c : cases) {
    PaneWindow window(*x_, pane_, *screen, c.font);
    const auto place = open(window);
    ASSERT_TRUE(place) << c.name;
    resize(*place, 1600, 960);
    if (c.key) {
      press(c.key);
      ASSERT_EQ(window.keys(1), c.key) << c.name;
    }
    const std::vector<Expected> expected = std::string(c.name) == "text mode"
                                               ? empty_text_screen(width_, height_)
                                               : std::vector<Expected>{screen_at(*screen, centred)};
    EXPECT_EQ(wait_for(*place, expected, "as-ever"), "") << c.name;
    press("Escape");
    EXPECT_EQ(window.keys(1), "\x1b") << c.name;
    EXPECT_EQ(window.wait(), 0) << c.name;
  }
}

}  // namespace
}  // namespace boardvue::testing

namespace boardvue::testing {
namespace {

// The pane the program gives the display for a game file of the shipped folder.
GamePane pane_of_game(const std::filesystem::path& dir, const char* name) {
  Session session;
  WorkingDir cwd(dir);
  reset_game_state();
  load_name = name;
  load_game_file();
  EXPECT_EQ(game_loaded, 'y') << name;
  start_replay();
  return wholegame::game_pane(wholegame::read_whole_game());
}

// The PC screen headless shows after `forward` presses of d.
Framebuffer headless_screen(const std::filesystem::path& dir, const std::string& name,
                            int forward) {
  ScratchDir shots;
  const auto run = run_boardvue({name}, std::string(static_cast<std::size_t>(forward), 'd'), dir,
                                {{"BOARDVUE_SNAPSHOT", (shots.path() / "shot").string()}});
  EXPECT_EQ(run.status, 0) << run.err;
  char file[32];
  std::snprintf(file, sizeof file, "shot-%04d.png", forward + 1);
  const Image shot = read_png(shots.path() / file);
  Framebuffer screen;
  for (int y = 0; y < platform::screen_height && shot.width == platform::screen_width; ++y) {
    for (int x = 0; x < platform::screen_width; ++x) {
      const platform::FillMask solid = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
      screen.fill_rect(x, y, x, y, shot.at(x, y), solid);
    }
  }
  return screen;
}

TEST_F(PaneOnX, TheProgramsReplayGoesWhereAClickOnItsPaneSays) {
  ScratchDir dir;
  copy_shipped_files(dir.path());
  const char* const game = "immort.chx";
  const GamePane pane = pane_of_game(dir.path(), game);
  ASSERT_GT(pane.steps, 12);
  const Framebuffer at3 = headless_screen(dir.path(), game, 3);
  const Framebuffer at12 = headless_screen(dir.path(), game, 12);

  Process program({BOARDVUE_EXE, game}, window_program_env(*x_), dir.path(), dir.path());
  ASSERT_TRUE(program.started());
  const auto place = find_window(*x_, program.pid());
  ASSERT_TRUE(place) << program.err();
  resize(*place, 1600, 960);
  for (const char* key : {"d", "d", "d"}) press(key);
  const Split s3 = split_of(width_, height_, pane, 3);
  ASSERT_EQ(wait_for(*place, {screen_and_pane(at3, s3)}, "program-step-3"), "");
  // The move of step 12, clicked: the replay steps there as if d had been typed.
  const SDL_Rect box = s3.view->box_of(pane.marked[12]);
  ASSERT_GT(box.w, 0);
  click_at(*place, {{box.x + box.w / 2, box.y + box.h / 2}});
  const Split s12 = split_of(width_, height_, pane, 12);
  EXPECT_EQ(wait_for(*place, {screen_and_pane(at12, s12)}, "program-step-12"), "");
  for (const char* key : {"Escape", "q", "Return"}) press(key);
  EXPECT_EQ(program.wait(patience), 0) << program.err();
}

}  // namespace
}  // namespace boardvue::testing
