/*
 * Runs replay_loop() on scripted key strings and checks the globals, the screen and the input it
 * leaves behind. Each case calls start(), which loads a small game and spends one Escape on a
 * first loop, then calls replay_loop() again on the keys under test. Most scripts end in "rest",
 * so remaining_keys() shows exactly where reading stopped.
 */
#include "replay/key_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "control/main_menu.h"
#include "replay/replay_fixture.h"

namespace boardvue::replay_tests {
namespace {

std::string times(int n, const std::string& key) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}

const std::string ctrl_end = extended(117);
const std::string ctrl_home = extended(119);
const std::string alt_1 = extended(120);
const std::string alt_8 = extended(127);
const std::string alt_9 = extended(128);

TEST_F(ReplayTest, EscapeAsTheFirstKeyEndsBeforeAnyStep) {
  start("1. e4 e5\n", std::string(escape) + "rest");
  replay_loop();
  EXPECT_EQ(current_line, 0);
  EXPECT_EQ(played_count, 1);
  EXPECT_EQ(remaining_keys(), "rest");
}

TEST_F(ReplayTest, SteppingOntoTheLastLineEndsTheReplayAtOnce) {
  for (const std::string& key : {std::string("d"), std::string("D"), down()}) {
    // down() begins with a zero byte, so the trace gets a readable name instead of the raw key.
    SCOPED_TRACE(key == "d" ? "d" : key == "D" ? "D" : "down arrow");
    start("1. e4 e5\n", times(5, key) + "rest");
    replay_loop();
    EXPECT_EQ(current_line, line_count);
    EXPECT_EQ(replay_stop, 'y');
    EXPECT_EQ(at("e5"), "bP");
    EXPECT_EQ(remaining_keys(), "rest");
  }
}

TEST_F(ReplayTest, LetterKeysAndArrowsStepBothWays) {
  start("1. e4 e5\n", "dDUPHx" + down() + up() + "\x1b" + "rest");
  replay_loop();
  EXPECT_EQ(current_line, 1);
  EXPECT_EQ(at("e2"), "wP");
  EXPECT_EQ(played_top, 1);
  EXPECT_EQ(played_count, 3);
  EXPECT_EQ(redo_mode, 'y');
  EXPECT_EQ(remaining_keys(), "rest");
}

struct AfterFailure {
  const char* name;
  std::string keys;  // "rest" follows
  // True when a step back was taken after the failure and redrew the mark one column further left.
  bool back_mark;
  char stop_on_error;
};

// White's Nf4 on line 3 fails (no knight reaches f4) at the fourth forward step.
TEST_F(ReplayTest, KeysAfterAFailureByKeyAndStopSwitch) {
  const AfterFailure cases[] = {
      {"down arrow: the next key ends the replay", times(4, down()) + "u", false, 'y'},
      {"down arrow: Escape is read the same", times(4, down()) + "\x1b", false, 'y'},
      {"down arrow: an extended key is read whole", times(4, down()) + up(), false, 'y'},
      {"d: the replay stays open until the down arrow arms the stop",
       "ddddd" + std::string("u") + up() + down() + "k", true, 'y'},
      {"d: Escape ends it", "dddd\x1b", false, 'y'},
      {"stop switch off: open until Escape",
       ctrl_end + times(4, down()) + down() + "du" + up() + "\x1b", true, 'n'},
  };
  for (const AfterFailure& c : cases) {
    SCOPED_TRACE(c.name);
    start("1. e4 e5\n2. Nf4 Nc6\n3. d4 d5\n", c.keys + "rest");
    replay_loop();
    EXPECT_EQ(error_code, 41);
    // The failure writes "<-ERR41" from column 72. A later back step writes it from column 71, and
    // the old final 1 stays visible in column 78, giving "<-ERR411".
    EXPECT_EQ(text_at(7, 71, 8), c.back_mark ? "<-ERR411" : " <-ERR41");
    EXPECT_EQ(stop_on_error, c.stop_on_error);
    EXPECT_EQ(remaining_keys(), "rest");
  }
}

// The second down arrow fails on Nf4 and stops the replay. The up arrow is still read as two
// bytes, so its H is remembered and does not stay in the input.
TEST_F(ReplayTest, AKeyReadWhileStoppedIsDiscardedWithItsScanCode) {
  start("1. Nf4 e5\n", down() + down() + up() + "rest");
  replay_loop();
  EXPECT_EQ(replay_stop, 'y');
  EXPECT_EQ(last_extended_key, 'H');
  EXPECT_EQ(remaining_keys(), "rest");
}

struct ExtendedCase {
  const char* name;
  std::string keys;
  // Held as a signed char, so Alt+9's scan code 128 reads back as -128.
  signed char last;
  bool line_written;
  char diagnostics;
};

TEST_F(ReplayTest, ExtendedKeysOutsideTheStepsOnlyReachTheDiagnostics) {
  const ExtendedCase cases[] = {
      {"Alt+1 turns the line on without writing it", alt_1, 120, false, 'y'},
      {"Alt+8 writes its line", alt_1 + alt_8, 127, true, 'y'},
      {"Alt+9 is no diagnostics key", alt_1 + alt_9, -128, false, 'y'},
      {"an unknown key is only remembered", alt_1 + extended(59), 59, false, 'y'},
      {"Ctrl+Home exports and writes no line", alt_1 + ctrl_home, 119, false, 'y'},
      {"Alt+8 formats even while the line is off", alt_8, 127, false, 'n'},
  };
  for (const ExtendedCase& c : cases) {
    SCOPED_TRACE(c.name);
    start("1. e4 e5\n", c.keys + "\x1b");
    std::snprintf(game_file_name, sizeof game_file_name, "%s", "game.chx");
    testing::WorkingDir cwd(dir_.path());
    replay_loop();
    EXPECT_EQ(last_extended_key, c.last);
    EXPECT_EQ(screen().cell(30, 10).written, c.line_written);
    EXPECT_EQ(diagnostics_on, c.diagnostics);
    EXPECT_EQ(played_count, 1);
    EXPECT_EQ(current_line, 0);
    EXPECT_EQ(std::filesystem::exists(dir_.path() / "game.chz"), c.last == 119);
    // The cases share one scratch directory; a file left by Ctrl+Home would make the next case's
    // existence check fail.
    std::filesystem::remove(dir_.path() / "game.chz");
  }
}

TEST_F(ReplayTest, CtrlEndTogglesTheStopSwitch) {
  for (int presses = 1; presses <= 3; ++presses) {
    SCOPED_TRACE(presses);
    start("1. e4 e5\n", times(presses, ctrl_end) + "\x1b");
    replay_loop();
    // start() sets the switch back to 'y', so odd counts end at 'n' and even ones at 'y'.
    EXPECT_EQ(stop_on_error, presses % 2 == 1 ? 'n' : 'y');
  }
}

}  // namespace
}  // namespace boardvue::replay_tests
