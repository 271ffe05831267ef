// The window display run for real under Xvfb, driven with xdotool and compared pixel for pixel
// with what the headless display shows for the same keys.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/palette.h"
#include "platform/window/text_console.h"
#include "support/harness.h"
#include "x_session.h"

// Xlib last: its macros (None, Bool, Status) would clash with names above.
#include <X11/Xlib.h>

namespace boardvue::testing {
namespace {

using namespace std::string_literals;
using platform::TextConsole;

// Only a failing test waits this long; a loaded machine may need much of it.
constexpr milliseconds screen_timeout(60000);
constexpr milliseconds exit_timeout(60000);

// What the window should show, at scale 1: one palette index per pixel of 640x480.
using Picture = std::vector<std::uint8_t>;

struct WindowPlace {
  std::string id;
  int x = 0, y = 0, width = 0, height = 0;
};

struct Scale {
  int factor;
  int screen_width, screen_height;
  std::string screen() const {
    return std::to_string(screen_width) + "x" + std::to_string(screen_height) + "x24";
  }
};

void PrintTo(const Scale& scale, std::ostream* out) {
  *out << scale.factor << "x on a " << scale.screen() << " screen";
}

void copy_program_folder(const std::filesystem::path& to) {
  copy_shipped_files(to);
}

Process start_window_program(const XServer& x, const ScratchDir& dir,
                             const std::vector<std::string>& args) {
  std::vector<std::string> argv = {BOARDVUE_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  auto env = window_program_env(x);
  return Process(argv, env, dir.path(), dir.path());
}

// The window of the program, once it is on the screen. Searched by the program's process too:
// the window of one that has just ended may still be on the server.
std::optional<WindowPlace> find_window(XServer& x, Process& program, std::string& why) {
  const auto search = x.run({"xdotool", "search", "--sync", "--onlyvisible", "--pid",
                             std::to_string(program.pid()), "--name", "^BoardVue"});
  if (search.status != 0 || search.out.empty()) {
    why = "no window appeared; the program said: " + program.err();
    return std::nullopt;
  }
  WindowPlace place;
  place.id = search.out.substr(0, search.out.find('\n'));
  const auto geometry = x.run({"xdotool", "getwindowgeometry", "--shell", place.id});
  std::istringstream lines(geometry.out);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") place.x = value;
    if (key == "Y") place.y = value;
    if (key == "WIDTH") place.width = value;
    if (key == "HEIGHT") place.height = value;
  }
  x.run({"xdotool", "windowfocus", place.id});
  return place;
}

std::optional<RgbImage> screenshot(XServer& x, std::string& why) {
  const auto dump = x.run({"xwd", "-root", "-silent"});
  if (dump.status != 0) {
    why = "xwd failed: " + dump.err;
    return std::nullopt;
  }
  RgbImage image = decode_xwd(dump.out, why);
  if (image.width == 0) return std::nullopt;
  return image;
}

// Where the screen lies in the window: its scale and the black margins left and above.
struct Layout {
  int scale = 1, left = 0, top = 0;
};

// Empty when the window shows the picture as laid out, black around it; else where it first
// differs.
std::string difference(const RgbImage& root, const WindowPlace& place, const Layout& layout,
                       const Picture& picture) {
  if (place.x < 0 || place.y < 0 || place.x + place.width > root.width ||
      place.y + place.height > root.height) {
    return "the window is not wholly on the screen";
  }
  long wrong = 0;
  std::string first;
  const int width = platform::screen_width * layout.scale;
  const int height = platform::screen_height * layout.scale;
  for (int y = 0; y < place.height; ++y) {
    for (int x = 0; x < place.width; ++x) {
      const int sx = x - layout.left;
      const int sy = y - layout.top;
      const bool inside = sx >= 0 && sx < width && sy >= 0 && sy < height;
      const std::uint8_t index =
          inside ? picture[(sy / layout.scale) * platform::screen_width + sx / layout.scale] : 0;
      const auto& rgb = platform::vga_palette[index];
      const std::uint32_t want = (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) | rgb.b;
      const std::uint32_t got = root.at(place.x + x, place.y + y);
      if (got == want) continue;
      if (wrong++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "first at window pixel (%d, %d): %06x, expected %06x", x,
                      y, got, want);
        first = text;
      }
    }
  }
  return wrong == 0 ? "" : std::to_string(wrong) + " pixels differ, " + first;
}

void keep_screenshot(const RgbImage& image, const std::string& name) {
  const auto dir = std::filesystem::current_path() / "window-shots";
  std::filesystem::create_directories(dir);
  write_rgb_png(image, dir / (name + ".png"));
}

// Waits until the window shows one of the pictures; the reason in `why` when it never does.
bool wait_for_screen(XServer& x, const WindowPlace& place, const Layout& layout,
                     const std::vector<Picture>& pictures, const std::string& name,
                     std::string& why) {
  const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
  std::optional<RgbImage> last;
  do {
    last = screenshot(x, why);
    if (!last) return false;
    for (const Picture& picture : pictures) {
      const std::string differs = difference(*last, place, layout, picture);
      if (differs.empty()) {
        if (std::getenv("BOARDVUE_KEEP_WINDOW_SHOTS")) keep_screenshot(*last, name);
        return true;
      }
      why = differs;
    }
    std::this_thread::sleep_for(milliseconds(30));
  } while (std::chrono::steady_clock::now() < deadline);
  keep_screenshot(*last, name);
  why += " (screen kept in window-shots/" + name + ".png)";
  return false;
}

Picture picture_of(const Image& snapshot) {
  EXPECT_EQ(snapshot.width, platform::screen_width);
  EXPECT_EQ(snapshot.height, platform::screen_height);
  return snapshot.pixels;
}

// The text screen in the middle of the window, with the cursor on or off.
Picture picture_of(const TextConsole& console, bool cursor) {
  Picture picture(platform::screen_width * platform::screen_height, 0);
  const int top = (platform::screen_height - TextConsole::height) / 2;
  for (int y = 0; y < TextConsole::height; ++y) {
    for (int x = 0; x < platform::screen_width; ++x) {
      picture[(top + y) * platform::screen_width + x] = console.screen().pixel(x, y);
    }
  }
  if (cursor) {
    const int left = console.cursor_column() * platform::cell_width;
    const int cell_top = top + console.cursor_row() * platform::cell_height;
    for (int y = cell_top + 13; y <= cell_top + 14; ++y) {
      for (int x = left; x < left + platform::cell_width; ++x) {
        picture[y * platform::screen_width + x] = TextConsole::colour;
      }
    }
  }
  return picture;
}

// The text screen a headless transcript leaves behind (a form feed is a clear).
std::vector<Picture> text_screen(const std::string& transcript) {
  auto console = std::make_unique<TextConsole>();
  for (const char c : transcript) {
    if (c == '\f') {
      console->clear();
    } else {
      console->write(std::string_view(&c, 1));
    }
  }
  return {picture_of(*console, false), picture_of(*console, true)};
}

// What the window shows first at the menu (the cursor in either phase of its blink) and on
// opera's replay screen, from a headless run.
struct StartScreens {
  std::vector<Picture> menu;
  Picture replay;
};

StartScreens start_screens() {
  ScratchDir dir;
  copy_program_folder(dir.path());
  const auto run = run_boardvue({}, "opera.chx\n\x1bq\n", dir.path(),
                                {{"BOARDVUE_SNAPSHOT", (dir.path() / "shot").string()}});
  EXPECT_EQ(run.status, 0) << run.err;
  return {text_screen(run.out.substr(0, run.out.find("opera.chx\n"))),
          picture_of(read_png(dir.path() / "shot-0001.png"))};
}

class WindowOnX : public ::testing::TestWithParam<Scale> {
 protected:
  void SetUp() override {
    x_ = std::make_unique<XServer>(GetParam().screen());
    if (!x_->running()) GTEST_SKIP() << "no X server for the window display: " << x_->error();
  }

  void press(const std::string& key) {
    const auto sent = x_->run({"xdotool", "key", key});
    ASSERT_EQ(sent.status, 0) << "xdotool key " << key << ": " << sent.err;
  }

  std::optional<WindowPlace> open_window(Process& program) {
    std::string why;
    auto place = find_window(*x_, program, why);
    EXPECT_TRUE(place) << why;
    if (!place) return std::nullopt;
    const int scale = GetParam().factor;
    EXPECT_EQ(place->width, platform::screen_width * scale);
    EXPECT_EQ(place->height, platform::screen_height * scale);
    if (place->width != platform::screen_width * scale ||
        place->height != platform::screen_height * scale) {
      return std::nullopt;
    }
    return place;
  }

  std::unique_ptr<XServer> x_;
};

TEST_P(WindowOnX, ReplayScreensMatchTheHeadlessSnapshots) {
  const int scale = GetParam().factor;
  ScratchDir headless_dir;
  ScratchDir window_dir;
  copy_program_folder(headless_dir.path());
  copy_program_folder(window_dir.path());

  // Down x3, u, Ctrl+Home (export), Escape, then q at the menu.
  const auto headless =
      run_boardvue({"opera.chx"}, "\0P\0P\0Pu\0w\x1bq\n"s, headless_dir.path(),
                   {{"BOARDVUE_SNAPSHOT", (headless_dir.path() / "shot").string()}});
  ASSERT_EQ(headless.status, 0) << headless.err;
  std::vector<Picture> shots;
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "shot-%04d.png", n);
    if (!std::filesystem::exists(headless_dir.path() / name)) break;
    shots.push_back(picture_of(read_png(headless_dir.path() / name)));
  }
  ASSERT_FALSE(shots.empty()) << "the headless run never waited for a key in graphics mode";

  Process program = start_window_program(*x_, window_dir, {"opera.chx"});
  ASSERT_TRUE(program.started());
  const auto place = open_window(program);
  ASSERT_TRUE(place);
  // Then the menu, where q is typed and the line ended.
  const std::string menu = headless.out.substr(0, headless.out.rfind("q\n"));
  std::vector<std::vector<Picture>> screens;
  for (const Picture& shot : shots) screens.push_back({shot});
  screens.push_back(text_screen(menu));
  screens.push_back(text_screen(menu + "q"));
  const std::vector<std::string> keys = {"Down",      "Down",   "Down", "u",
                                         "ctrl+Home", "Escape", "q",    "Return"};
  ASSERT_EQ(screens.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::string why;
    const std::string name = "replay-" + std::to_string(scale) + "x-" + std::to_string(i + 1);
    ASSERT_TRUE(wait_for_screen(*x_, *place, {scale}, screens[i], name, why))
        << "screen " << i + 1 << ", before " << keys[i] << ": " << why;
    press(keys[i]);
  }
  EXPECT_EQ(program.wait(exit_timeout), 0) << program.err();
  EXPECT_EQ(program.out(), "");
  // The export the keys asked for came out the same.
  for (const auto& entry : std::filesystem::directory_iterator(headless_dir.path())) {
    if (entry.path().extension() != ".chz") continue;
    EXPECT_EQ(window_dir.read(entry.path().filename()), read_file(entry.path()))
        << entry.path().filename();
  }
}

TEST_P(WindowOnX, MenuTextAndLineEditingMatchTheHeadlessTranscript) {
  const int scale = GetParam().factor;
  ScratchDir headless_dir;
  ScratchDir window_dir;
  copy_program_folder(headless_dir.path());
  copy_program_folder(window_dir.path());
  const auto headless = run_boardvue({}, "q\n", headless_dir.path());
  ASSERT_EQ(headless.status, 0) << headless.err;
  const auto echo = headless.out.rfind("q\n");
  ASSERT_NE(echo, std::string::npos) << headless.out;
  const std::string menu = headless.out.substr(0, echo);

  Process program = start_window_program(*x_, window_dir, {});
  ASSERT_TRUE(program.started());
  const auto place = open_window(program);
  ASSERT_TRUE(place);
  // The typed x is taken back; without the editing the line would name a game file.
  const struct {
    const char* key;
    std::string shown;
  } steps[] = {{"x", menu}, {"BackSpace", menu + "x"}, {"q", menu}, {"Return", menu + "q"}};
  for (const auto& step : steps) {
    std::string why;
    const std::string name = "menu-" + std::to_string(scale) + "x-before-" + step.key;
    ASSERT_TRUE(wait_for_screen(*x_, *place, {scale}, text_screen(step.shown), name, why))
        << "before " << step.key << ": " << why;
    press(step.key);
  }
  EXPECT_EQ(program.wait(exit_timeout), 0) << program.err();
}

TEST_P(WindowOnX, AResizedWindowKeepsWholePixelsCentred) {
  const int scale = GetParam().factor;
  ScratchDir headless_dir;
  ScratchDir window_dir;
  copy_program_folder(headless_dir.path());
  copy_program_folder(window_dir.path());
  const auto headless =
      run_boardvue({"opera.chx"}, "\x1bq\n", headless_dir.path(),
                   {{"BOARDVUE_SNAPSHOT", (headless_dir.path() / "shot").string()}});
  ASSERT_EQ(headless.status, 0) << headless.err;
  const Picture replay = picture_of(read_png(headless_dir.path() / "shot-0001.png"));

  Process program = start_window_program(*x_, window_dir, {"opera.chx"});
  ASSERT_TRUE(program.started());
  auto place = open_window(program);
  ASSERT_TRUE(place);
  std::string why;
  ASSERT_TRUE(wait_for_screen(*x_, *place, {scale}, {replay}, "resize-start", why)) << why;
  // Sizes that fit the doubled screen with room to spare, and only the plain one; none leaves
  // room for the game pane beside the screen.
  const struct {
    int width, height;
    Layout layout;
  } sizes[] = {{1400, 1040, {2, 60, 40}},
               {1599, 1040, {2, 159, 40}},
               {959, 959, {1, 159, 239}},
               {700, 500, {1, 30, 10}}};
  for (const auto& size : sizes) {
    // Only sizes that leave the window wholly on this screen.
    if (place->x + size.width > GetParam().screen_width ||
        place->y + size.height > GetParam().screen_height) {
      continue;
    }
    ASSERT_EQ(x_->run({"xdotool", "windowsize", "--sync", place->id, std::to_string(size.width),
                       std::to_string(size.height)})
                  .status,
              0);
    place->width = size.width;
    place->height = size.height;
    const std::string name =
        "resize-" + std::to_string(size.width) + "x" + std::to_string(size.height);
    EXPECT_TRUE(wait_for_screen(*x_, *place, size.layout, {replay}, name, why))
        << size.width << "x" << size.height << ": " << why;
  }
  press("Escape");
  press("q");
  press("Return");
  EXPECT_EQ(program.wait(exit_timeout), 0) << program.err();
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowOnX,
                         ::testing::Values(Scale{1, 800, 600}, Scale{2, 1600, 1200}),
                         [](const auto& info) { return std::to_string(info.param.factor) + "x"; });

TEST(WindowEnd, CtrlCAndAnInterruptEndTheProgramWithStatusZero) {
  XServer x("800x600x24");
  if (!x.running()) GTEST_SKIP() << "no X server for the window display: " << x.error();
  ScratchDir dir;
  copy_program_folder(dir.path());
  const StartScreens expected = start_screens();
  for (const bool by_signal : {false, true}) {
    Process program = start_window_program(x, dir, {});
    ASSERT_TRUE(program.started());
    std::string why;
    const auto place = find_window(x, program, why);
    ASSERT_TRUE(place) << why;
    ASSERT_TRUE(wait_for_screen(x, *place, {}, expected.menu, "end-menu", why)) << why;
    if (by_signal) {
      ::kill(program.pid(), SIGINT);
    } else {
      ASSERT_EQ(x.run({"xdotool", "key", "ctrl+c"}).status, 0);
    }
    EXPECT_EQ(program.wait(exit_timeout), 0) << (by_signal ? "SIGINT" : "Ctrl+C") << program.err();
  }
}

// Processor time used so far, in clock ticks.
long cpu_ticks(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  // utime and stime are fields 14 and 15; the text after the name starts at field 3.
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n >= 14) ticks += std::stol(field);
  }
  return ticks;
}

// What a window manager sends when the user closes a window.
bool ask_window_to_close(const std::string& display_name, const std::string& window_id) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(window_id);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  XCloseDisplay(display);
  return sent != 0;
}

TEST(WindowEnd, TheWindowManagersCloseEndsTheProgramWithStatusZero) {
  XServer x("800x600x24");
  if (!x.running()) GTEST_SKIP() << "no X server for the window display: " << x.error();
  ScratchDir dir;
  copy_program_folder(dir.path());
  const StartScreens expected = start_screens();
  // Once at the menu (text mode), once on the replay screen (graphics mode).
  for (const bool in_replay : {false, true}) {
    Process program = start_window_program(
        x, dir, in_replay ? std::vector<std::string>{"opera.chx"} : std::vector<std::string>{});
    ASSERT_TRUE(program.started());
    std::string why;
    const auto place = find_window(x, program, why);
    ASSERT_TRUE(place) << why;
    ASSERT_TRUE(wait_for_screen(x, *place, {},
                                in_replay ? std::vector<Picture>{expected.replay} : expected.menu,
                                in_replay ? "close-replay" : "close-menu", why))
        << why;
    ASSERT_TRUE(ask_window_to_close(x.display(), place->id));
    EXPECT_EQ(program.wait(exit_timeout), 0) << program.err();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "opera.chz"));
  }
}

// Every file in `dir` with what it holds.
std::map<std::string, std::string> files_in(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    files[entry.path().filename().string()] = read_file(entry.path());
  }
  return files;
}

// Killed at the menu (text mode, a wait that wakes for the cursor) and on the replay screen
// (graphics mode, a wait for ever), politely and not: the program must notice on its own,
// say what went and end, without waiting on the dead connection as it closes the window.
TEST(WindowEnd, ALostXServerEndsTheProgramWithStatusOneAndAMessage) {
  // What the user is promised; the program needs a few milliseconds.
  constexpr milliseconds lost_deadline(1000);
  const StartScreens expected = start_screens();
  const struct {
    bool in_replay;
    int signal_number;
  } cases[] = {{false, SIGTERM}, {false, SIGKILL}, {true, SIGTERM}, {true, SIGKILL}};
  for (const auto& c : cases) {
    const std::string name = std::string(c.in_replay ? "replay" : "menu") + ", " +
                             (c.signal_number == SIGKILL ? "SIGKILL" : "SIGTERM");
    XServer x("800x600x24");
    if (!x.running()) GTEST_SKIP() << "no X server for the window display: " << x.error();
    ScratchDir dir;
    ScratchDir output;
    copy_program_folder(dir.path());
    const auto files_before = files_in(dir.path());
    std::vector<std::string> argv = {BOARDVUE_EXE};
    if (c.in_replay) argv.push_back("opera.chx");
    Process program(argv, window_program_env(x), dir.path(), output.path());
    ASSERT_TRUE(program.started());
    std::string why;
    const auto place = find_window(x, program, why);
    ASSERT_TRUE(place) << name << ": " << why;
    ASSERT_TRUE(wait_for_screen(x, *place, {},
                                c.in_replay ? std::vector<Picture>{expected.replay} : expected.menu,
                                "lost-" + std::string(c.in_replay ? "replay" : "menu"), why))
        << name << ": " << why;
    x.stop(c.signal_number);
    const auto status = program.wait(lost_deadline);
    ASSERT_TRUE(status) << name << ": still running a second after the server went";
    EXPECT_EQ(*status, 1) << name << ": " << program.err();
    EXPECT_EQ(program.err(),
              "boardvue: the X server of display " + x.display() + " has gone away\n")
        << name;
    EXPECT_EQ(program.out(), "") << name;
    EXPECT_EQ(files_in(dir.path()), files_before) << name;
  }
}

// A session bus of the test's own, as a user's desktop session has one; its address, or
// empty when there is no dbus-daemon. The daemon ends with `bus`.
std::string start_session_bus(std::optional<Process>& bus, const ScratchDir& dir) {
  bus.emplace(std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address"},
              std::map<std::string, std::string>{}, dir.path(), dir.path());
  if (!bus->started()) return "";
  const auto deadline = std::chrono::steady_clock::now() + screen_timeout;
  std::string out;
  while ((out = bus->out()).find('\n') == std::string::npos && bus->running() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  return out.substr(0, out.find('\n'));
}

// Whatever a library would still do at exit (a GL driver joining its threads, a session bus
// or an input method not answering), the program ends once its window is gone: here a
// preloaded library's exit handler never returns. A hang fails the test; how fast the end
// is gets measured with scripts/window-exit-time, not here.
TEST(WindowEnd, NoLibraryExitHandlerHoldsTheProgramOnceTheWindowIsGone) {
  if (BOARDVUE_SANITIZED) GTEST_SKIP() << "the leak check needs the orderly teardown";
  XServer x("800x600x24");
  if (!x.running()) GTEST_SKIP() << "no X server for the window display: " << x.error();
  ScratchDir dir;
  copy_program_folder(dir.path());
  const StartScreens expected = start_screens();
  std::optional<Process> bus;
  const std::string bus_address = start_session_bus(bus, dir);
  enum class End { q_at_menu, interrupt, window_manager_close };
  const struct {
    End end;
    const char* name;
  } ends[] = {{End::q_at_menu, "q at the menu"},
              {End::interrupt, "SIGINT"},
              {End::window_manager_close, "the window manager's close"}};
  for (const auto& end : ends) {
    auto env = window_program_env(x);
    env["LD_PRELOAD"] = HELD_EXIT_LIB;
    env["DBUS_SESSION_BUS_ADDRESS"] = bus_address;
    Process program({BOARDVUE_EXE}, env, dir.path(), dir.path());
    ASSERT_TRUE(program.started());
    std::string why;
    const auto place = find_window(x, program, why);
    ASSERT_TRUE(place) << end.name << ": " << why;
    ASSERT_TRUE(wait_for_screen(x, *place, {}, expected.menu, "held-exit", why))
        << end.name << ": " << why;
    switch (end.end) {
      case End::q_at_menu:
        ASSERT_EQ(x.run({"xdotool", "key", "q", "Return"}).status, 0);
        break;
      case End::interrupt:
        ::kill(program.pid(), SIGINT);
        break;
      case End::window_manager_close:
        ASSERT_TRUE(ask_window_to_close(x.display(), place->id));
        break;
    }
    EXPECT_EQ(program.wait(exit_timeout), 0) << end.name << ": " << program.err();
  }
}

TEST(WindowWait, WaitingForAKeyLeavesTheProcessorIdle) {
  XServer x("800x600x24");
  if (!x.running()) GTEST_SKIP() << "no X server for the window display: " << x.error();
  ScratchDir dir;
  copy_program_folder(dir.path());
  const StartScreens expected = start_screens();
  // The menu (text mode, blinking cursor), then the replay screen (graphics mode).
  Process program = start_window_program(x, dir, {});
  ASSERT_TRUE(program.started());
  std::string why;
  const auto place = find_window(x, program, why);
  ASSERT_TRUE(place) << why;
  const long ticks_per_second = ::sysconf(_SC_CLK_TCK);
  for (const char* mode : {"text", "graphics"}) {
    const bool text = std::string(mode) == "text";
    ASSERT_TRUE(wait_for_screen(x, *place, {},
                                text ? expected.menu : std::vector<Picture>{expected.replay},
                                std::string("idle-") + mode, why))
        << why;
    const long before = cpu_ticks(program.pid());
    std::this_thread::sleep_for(milliseconds(2000));
    const long used = cpu_ticks(program.pid()) - before;
    EXPECT_LT(used, ticks_per_second / 5) << mode << " mode used " << used << " ticks in 2 s";
    if (text) {
      ASSERT_EQ(x.run({"xdotool", "type", "opera.chx"}).status, 0);
      ASSERT_EQ(x.run({"xdotool", "key", "Return"}).status, 0);
    }
  }
  ASSERT_EQ(x.run({"xdotool", "key", "ctrl+c"}).status, 0);
  EXPECT_EQ(program.wait(exit_timeout), 0) << program.err();
}

TEST(WindowEnd, WithoutAGraphicalSessionTheWindowIsRefused) {
  ScratchDir dir;
  copy_program_folder(dir.path());
  // Not even SDL's off-screen drivers may stand in for a window nobody sees.
  Process program({BOARDVUE_EXE},
                  {{"BOARDVUE_DISPLAY", "window"},
                   {"DISPLAY", ""},
                   {"WAYLAND_DISPLAY", ""},
                   {"SDL_VIDEODRIVER", ""},
                   {"XDG_RUNTIME_DIR", dir.path().string()}},
                  dir.path(), dir.path());
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.wait(exit_timeout), 1);
  EXPECT_EQ(program.err().rfind("boardvue: no window display: ", 0), 0u) << program.err();
  EXPECT_EQ(program.out(), "");
}

}  // namespace
}  // namespace boardvue::testing
