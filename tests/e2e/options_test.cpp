/*
 * Starts the program in scratch folders and checks its exit status, its output and its error text
 * for command-line options, display settings and unusual ends of a session. Each test runs its own
 * process, so no state passes between them. Only the unknown display is expected to end with
 * status 1; a snapshot that cannot be written leaves it at 0.
 */
#include <gtest/gtest.h>

#include "support/harness.h"

namespace boardvue::testing {
namespace {

TEST(Options, HelpAndVersionPrintAndExit) {
  ScratchDir dir;
  const auto help = run_boardvue({"--help"}, "", dir.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: boardvue [GAME-FILE | GAMES.pgn]\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("chxtool import GAMES.pgn"), std::string::npos) << help.out;
  const auto version = run_boardvue({"--version"}, "", dir.path());
  EXPECT_EQ(version.status, 0);
  // The literals are joined at compile time, so BOARDVUE_VERSION has to be a string literal.
  EXPECT_EQ(version.out, "boardvue " BOARDVUE_VERSION "\n");
}

TEST(Options, AnUnknownDisplayIsRefused) {
  ScratchDir dir;
  const auto run = run_boardvue({}, "q\n", dir.path(), {{"BOARDVUE_DISPLAY", "vga"}});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("unknown BOARDVUE_DISPLAY 'vga'"), std::string::npos) << run.err;
  // No output at all means the refusal came before the menu was drawn.
  EXPECT_EQ(run.out, "");
}

TEST(Options, EndOfInputInGraphicsModeEndsWithStatusZero) {
  ScratchDir dir;
  dir.write("game.chx", "1. e4 e5\n");
  const auto run = run_boardvue({"game.chx"}, "", dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

TEST(Options, ASnapshotThatCannotBeWrittenIsReportedOnce) {
  ScratchDir dir;
  dir.write("game.chx", "1. e4 e5\n");
  // The folder "missing" is never made, so writing under this prefix fails.
  const auto prefix = (dir.path() / "missing" / "shot").string();
  const auto run =
      run_boardvue({"game.chx"}, "dd\x1bq\n", dir.path(), {{"BOARDVUE_SNAPSHOT", prefix}});
  EXPECT_EQ(run.status, 0);
  // The whole error text is compared, so a second report for a later screen would fail here.
  EXPECT_EQ(run.err, "boardvue: cannot write the snapshot " + prefix + "-0001.png\n");
}

}  // namespace
}  // namespace boardvue::testing
