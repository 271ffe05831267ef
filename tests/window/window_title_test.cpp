// The window's title, which names the game and its keys while it is replayed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "support/harness.h"
#include "x_session.h"

namespace boardvue::testing {
namespace {

constexpr milliseconds patience(60000);  // only a failing test waits this long

// The printed name ends in a newline, stripped here so that callers can compare the whole title;
// testing empty() first keeps back() off an empty string when nothing was printed.
std::string title_of(XServer& x, const std::string& window) {
  std::string title = x.run({"xdotool", "getwindowname", window}).out;
  while (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

// The program's window, focused for the keys xdotool sends; empty when none appeared.
std::string focused_window(XServer& x, const Process& program) {
  // With --sync the search blocks until a match is visible, and the pattern is anchored only at
  // the start, so it fits both the bare title and the longer replay titles.
  const auto search = x.run({"xdotool", "search", "--sync", "--onlyvisible", "--pid",
                             std::to_string(program.pid()), "--name", "^BoardVue"});
  if (search.status != 0) return "";
  // Matches come one id per line and the first is taken; without a newline, find gives npos and
  // substr keeps the whole output.
  const std::string window = search.out.substr(0, search.out.find('\n'));
  // The tests' later key and type calls name no window, so their keys reach the program only while
  // this window has the focus.
  x.run({"xdotool", "windowfocus", "--sync", window});
  return window;
}

void write_fools_folder(ScratchDir& dir) {
  dir.write("boardvue.ini", "Command or game file: ");
  dir.write("fool.chx", "1. f3 e5\n2. g4 Qh4\n");
}

// The title once it reads `want`, or the last one seen when it never does.
std::string wait_for_title(XServer& x, const std::string& window, const std::string& want) {
  // The program changes its title in its own time after a key, so the title is polled. The
  // deadline is tested after each reading, which guarantees at least one, and a timeout returns
  // the last title so that the failed comparison shows it.
  const auto deadline = std::chrono::steady_clock::now() + patience;
  std::string title;
  do {
    title = title_of(x, window);
    if (title == want) break;
    std::this_thread::sleep_for(milliseconds(30));
  } while (std::chrono::steady_clock::now() < deadline);
  return title;
}

TEST(WindowTitle, NamesTheGameOnlyWhileItIsReplayed) {
  XServer x("800x600x24");
  if (!x.running()) GTEST_SKIP() << "no X server for the window display: " << x.error();
  ScratchDir dir;
  write_fools_folder(dir);
  auto env = window_program_env(x);
  Process program({BOARDVUE_EXE}, env, dir.path(), dir.path());
  ASSERT_TRUE(program.started());
  const std::string window = focused_window(x, program);
  ASSERT_FALSE(window.empty()) << program.err();

  EXPECT_EQ(wait_for_title(x, window, "BoardVue"), "BoardVue");
  // Typed without its extension, the name must still open fool.chx, as the title expected next
  // shows.
  x.run({"xdotool", "type", "fool"});
  x.run({"xdotool", "key", "Return"});
  const std::string replaying =
      "BoardVue \u2014 fool.chx \u2014 d/\u2193 forward \u00b7 u/\u2191 back \u00b7 Esc menu";
  EXPECT_EQ(wait_for_title(x, window, replaying), replaying);
  x.run({"xdotool", "key", "Escape"});
  EXPECT_EQ(wait_for_title(x, window, "BoardVue"), "BoardVue");

  x.run({"xdotool", "type", "q"});
  x.run({"xdotool", "key", "Return"});
  // An exit status of 0 is required; a program still running when the patience runs out fails the
  // comparison too.
  EXPECT_EQ(program.wait(patience), 0) << program.err();
}

TEST(WindowTitle, SaysWhatCtrlHomeWroteUntilTheNextKey) {
  XServer x("800x600x24");
  if (!x.running()) GTEST_SKIP() << "no X server for the window display: " << x.error();
  ScratchDir dir;
  write_fools_folder(dir);
  auto env = window_program_env(x);
  // Named on the command line, the game has no name for its export.
  Process program({BOARDVUE_EXE, "fool.chx"}, env, dir.path(), dir.path());
  ASSERT_TRUE(program.started());
  const std::string window = focused_window(x, program);
  ASSERT_FALSE(window.empty()) << program.err();
  const std::string keys = " \u2014 d/\u2193 forward \u00b7 u/\u2191 back \u00b7 Esc menu";
  const std::string replaying = "BoardVue \u2014 fool.chx" + keys;
  // Asserted rather than expected, because Ctrl+Home below tests the export only if the replay is
  // already up.
  ASSERT_EQ(wait_for_title(x, window, replaying), replaying);

  const std::string refused = "BoardVue \u2014 nothing written: a game named on the command line";
  x.run({"xdotool", "key", "ctrl+Home"});
  EXPECT_EQ(wait_for_title(x, window, refused), refused);
  // The title's claim is checked against the disk: a refused export must leave no file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "fool.chz"));
  // A key the replay does nothing with.
  x.run({"xdotool", "type", "x"});
  EXPECT_EQ(wait_for_title(x, window, replaying), replaying);

  x.run({"xdotool", "key", "Escape"});
  ASSERT_EQ(wait_for_title(x, window, "BoardVue"), "BoardVue");
  // Opening the same game from the menu is what gives it an export name, so the same key now
  // writes fool.chz.
  x.run({"xdotool", "type", "fool"});
  x.run({"xdotool", "key", "Return"});
  ASSERT_EQ(wait_for_title(x, window, replaying), replaying);
  // One call sends both keys in order, so the export is asked for after a step forward.
  x.run({"xdotool", "key", "Down", "ctrl+Home"});
  const std::string wrote = "BoardVue \u2014 wrote fool.chz";
  EXPECT_EQ(wait_for_title(x, window, wrote), wrote);
  // Compared byte for byte, including the two spaces after "dummy" and the CRLF line ends, and
  // read only once the title has reported the write.
  EXPECT_EQ(read_file(dir.path() / "fool.chz"), "* dummy  \r\n* Begin t\r\n");
  x.run({"xdotool", "key", "Escape"});
  EXPECT_EQ(wait_for_title(x, window, "BoardVue"), "BoardVue");

  x.run({"xdotool", "type", "q"});
  x.run({"xdotool", "key", "Return"});
  EXPECT_EQ(program.wait(patience), 0) << program.err();
}

}  // namespace
}  // namespace boardvue::testing
