// The built program end to end: command line, menu and loading over the headless display.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/harness.h"

namespace boardvue {
namespace {

using testing::read_file;
using testing::run_boardvue;
using testing::ScratchDir;
using namespace std::string_literals;

const std::filesystem::path games_dir = BOARDVUE_GAMES_DIR;

const std::string blank_name(43, ' ');
const char short_game[] = "1. e4 e5\n2. Nf3 Nc6\n";

std::string not_found(const std::string& name) {
  return "\nCan't find file -> " + name + "\n  <- please press ENTER key for another try.\n";
}

const std::string refusal = "\n\nUnable to Proceed, VGA adapter required w/ color monitor.\n";

struct GameDir {
  ScratchDir dir;
  GameDir() { dir.write("boardvue.ini", "MENU\n"); }
};

TEST(Program, NoneOrSeveralArgumentsStartTheMenu) {
  GameDir games;
  games.dir.write("a.chx", short_game);
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"a.chx", "b"},
                           std::vector<std::string>{"a.chx", "a.chx", "a.chx"}}) {
    const auto run = run_boardvue(args, "q\n", games.dir.path());
    EXPECT_EQ(run.status, 0) << args.size();
    EXPECT_EQ(run.out, "\fMENU\nq\n") << args.size();
  }
}

TEST(Program, MissingCommandLineFileThenTheMenu) {
  GameDir games;
  const auto run = run_boardvue({"nothere.chx"}, "kq\n", games.dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, not_found("nothere.chx") + "\fMENU\nq\n");
}

TEST(Program, EmptyAnswerTriesTheBlankNameUntilAGameIsChosenInTheMenu) {
  GameDir games;
  // After start-up, and after a game named on the command line, the name is 43 blanks.
  auto run = run_boardvue({}, "\nkq\n", games.dir.path());
  EXPECT_EQ(run.out, "\fMENU\n\n" + not_found(blank_name) + "\fMENU\nq\n");
  run = run_boardvue({"nothere.chx"}, "k\nkq\n", games.dir.path());
  EXPECT_EQ(run.out,
            not_found("nothere.chx") + "\fMENU\n\n" + not_found(blank_name) + "\fMENU\nq\n");
  // A name typed in the menu is kept for the next empty answer.
  run = run_boardvue({}, "gone\nk\nkq\n", games.dir.path());
  EXPECT_EQ(run.out, "\fMENU\ngone\n" + not_found("gone.chx") + "\fMENU\n\n" +
                         not_found("gone.chx") + "\fMENU\nq\n");
}

TEST(Program, CommandLineNameIsUsedAsTyped) {
  GameDir games;
  games.dir.write("game", short_game);
  // The menu adds ".chx" to the same name; the command line does not.
  auto run = run_boardvue({}, "game\nkq\n", games.dir.path());
  EXPECT_EQ(run.out, "\fMENU\ngame\n" + not_found("game.chx") + "\fMENU\nq\n");
  // Loaded: the screen is cleared for the replay, which then needs the graphics adapter.
  run = run_boardvue({"game"}, "", games.dir.path(), {{"BOARDVUE_DISPLAY", "text"}});
  EXPECT_EQ(run.out, "\f" + refusal);
}

TEST(Program, WithoutAGraphicsAdapterTheReplayIsRefused) {
  GameDir games;
  games.dir.write("opera.chx", short_game);
  for (const auto& [args, input] :
       {std::pair{std::vector<std::string>{"opera.chx"}, std::string()},
        std::pair{std::vector<std::string>{}, std::string("opera\n")}}) {
    const auto run = run_boardvue(args, input, games.dir.path(), {{"BOARDVUE_DISPLAY", "text"}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, (args.empty() ? "\fMENU\nopera\n\f" : "\f") + refusal);
  }
  // The menu and its pages need no graphics adapter.
  const auto run = run_boardvue({}, "h\nabq\n", games.dir.path(), {{"BOARDVUE_DISPLAY", "text"}});
  EXPECT_EQ(run.out,
            "\fMENU\nh\n\fCan't find file BOARDVUE.HLP\n... Please press ENTER to continue "
            "...\n\fMENU\nq\n");
}

TEST(Program, GameChosenInTheMenuStartsLikeTheFirstGameOfTheCommandLine) {
  ScratchDir dir;
  dir.write("boardvue.ini", "MENU\n");
  dir.write("opera.chx", read_file(games_dir / "opera.chx"));
  // A game left in a failure, with the diagnostics on and stop-on-error switched off.
  dir.write("bad.chx", "1. e4 e5\n2. Zz9 Nc6\n");
  const auto alone = dir.path() / "alone";
  const auto after = dir.path() / "after";
  auto run =
      run_boardvue({"opera.chx"}, "\x1bq\n", dir.path(), {{"BOARDVUE_SNAPSHOT", alone.string()}});
  ASSERT_EQ(run.status, 0);
  // Snapshots 1-7 belong to bad.chx (Alt+1, Ctrl+End, four steps, Escape); 8 is opera's first.
  run = run_boardvue({},
                     "bad\n\0\x78\0\x75"
                     "dddd\x1b"
                     "opera\n\x1bq\n"s,
                     dir.path(), {{"BOARDVUE_SNAPSHOT", after.string()}});
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(read_file(dir.path() / "after-0007.txt").find("<-ERR1"), std::string::npos);
  EXPECT_EQ(read_file(dir.path() / "after-0008.txt"), read_file(dir.path() / "alone-0001.txt"));
  EXPECT_EQ(read_file(dir.path() / "after-0008.png"), read_file(dir.path() / "alone-0001.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "after-0009.png"));
}

TEST(Program, ExportThroughTheMenuAndTheEmptyAnswerLoadsIt) {
  ScratchDir dir;
  dir.write("boardvue.ini", "MENU\n");
  dir.write("opera.chx", read_file(games_dir / "opera.chx"));
  // Past the opening comment and three half-moves, Ctrl+Home, Escape; then an empty answer.
  const auto run = run_boardvue({}, "opera\ndddd\0\x77\x1b\n\x1bq\n"s, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.read("opera.chz"),
            "* dummy  \r\n* Paris O\r\n  1W  Pe2-e4  \r\n  1B  Pe7-e5  \r\n  2W  Ng1-f3  \r\n");
  EXPECT_EQ(run.out, "\fMENU\nopera\n\f\fMENU\n\n\f\fMENU\nq\n");
}

}  // namespace
}  // namespace boardvue
