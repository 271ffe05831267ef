#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// One argument beginning with '-' is an option, unless a file of that name is there to replay.
TEST(Options, AnArgumentThatLooksLikeAnOptionAndNamesNoFileIsAUsageError) {
  const std::string usage_error = "\nUsage: boardvue [GAME-FILE | GAMES.pgn]\n";
  ScratchDir dir;
  const std::string help = run_boardvue({"--help"}, "", dir.path()).out;
  ASSERT_EQ(help.rfind("Usage: ", 0), 0u) << help;
  struct Case {
    std::vector<std::string> args;
    const char* file;  // a game file of this name in the folder
    int status;
    const char* err;  // what standard error holds, whole
    bool help;        // standard output is the help; else it is empty for status 2
  };
  const Case cases[] = {
      {{"-h"}, nullptr, 0, "", true},
      {{"--help"}, nullptr, 0, "", true},
      {{"-x"}, nullptr, 2, "boardvue: unknown option '-x'", false},
      {{"--bogus"}, nullptr, 2, "boardvue: unknown option '--bogus'", false},
      {{"-"}, nullptr, 2, "boardvue: unknown option '-'", false},
      {{"-help"}, nullptr, 2, "boardvue: unknown option '-help'", false},
      {{"-x"}, "-x", 0, "", false},
      {{"-h"}, "-h", 0, "", false},
      {{"-X.CHX"}, "-x.chx", 0, "", false},  // found as the load finds it, in any case
  };
  for (const Case& c : cases) {
    ScratchDir folder;
    copy_shipped_files(folder.path());
    if (c.file) folder.write(c.file, ">A GAME CALLED DASH\n1. e4 e5\n");
    const auto run = run_boardvue(c.args, "\x1bq\n", folder.path());
    const std::string what = c.args[0] + (c.file ? " beside " + std::string(c.file) : "");
    EXPECT_EQ(run.status, c.status) << what << ": " << run.err;
    EXPECT_EQ(run.err, c.status == 2 ? c.err + usage_error : c.err) << what;
    if (c.help) {
      EXPECT_EQ(run.out, help) << what;
    } else if (c.status == 2) {
      EXPECT_EQ(run.out, "") << what;
    } else {
      // Replayed, then the menu, with no word of a missing file.
      EXPECT_EQ(run.out.find("Can't find"), std::string::npos) << what << ": " << run.out;
      EXPECT_NE(run.out.find("M A I N"), std::string::npos) << what << ": " << run.out;
    }
  }
  // With more arguments than one the menu starts, as ever.
  const auto two = run_boardvue({"-x", "-y"}, "q\n", dir.path());
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(two.err, "");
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
