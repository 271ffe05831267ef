/*
 * Steps through short games, exports them in a scratch directory and compares the bytes and the
 * name of the file. export_game takes its target from game_file_name and leaves the changed name
 * there, so a repeated export starts from the .chz name. What it writes is the list of entries
 * stored so far, not the game file, so the steps taken before the export decide the contents.
 */
#include "gamefile/export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "control/main_menu.h"
#include "replay/replay_fixture.h"

namespace boardvue::replay_tests {
namespace {

class ExportTest : public ReplayTest {
 protected:
  void export_as(const char* name) {
    std::snprintf(game_file_name, sizeof game_file_name, "%s", name);
    export_again();
  }

  void export_again() {
    // The name is opened relative to the current directory, which therefore has to be the scratch
    // one while export_game runs.
    testing::WorkingDir cwd(dir_.path());
    export_game();
  }

  // The files in the scratch directory besides the game file.
  std::set<std::string> written() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
      // The relative path keeps a subdirectory in the name, so a file written further down would
      // be noticed too.
      const std::string name = entry.path().lexically_relative(dir_.path()).string();
      if (name != "game.chx") names.insert(name);
    }
    return names;
  }
};

TEST_F(ExportTest, WritesEveryEntryNumberedWithCrLf) {
  start("1. e4 e5\n2. Nf3 Nc6\n");
  // The first step stores the opening comment, so four steps give three moves and Nc6 is not in
  // the list yet.
  forward(4);
  export_as("opera.chx");
  EXPECT_EQ(dir_.read("opera.chz"),
            "* dummy  \r\n"
            "* Begin t\r\n"
            "  1W  Pe2-e4  \r\n"
            "  1B  Pe7-e5  \r\n"
            "  2W  Ng1-f3  \r\n");
}

TEST_F(ExportTest, CommentsTakeNoNumberAndTakenBackMovesStay) {
  start("1. e4 e5\n* short\n2. d4 exd4\n3. c3 dxc3\n");
  forward(7);
  // Going back does not shorten the list: all seven steps are still exported.
  back(5);
  export_as("game.chx");
  // A short comment keeps its line end, so an empty line follows it.
  EXPECT_EQ(dir_.read("game.chz"),
            "* dummy  \r\n"
            "* Begin t\r\n"
            "  1W  Pe2-e4  \r\n"
            "  1B  Pe7-e5  \r\n"
            "* short\r\n\r\n"
            "  2W  Pd2-d4  \r\n"
            "  2B  Pe5-d4  \r\n"
            "  3W  Pc2-c3  \r\n");
}

struct NameCase {
  const char* name;
  const char* becomes;
  const char* file;  // nullptr: nothing written
};

TEST_F(ExportTest, NameRules) {
  // The name is cut at its first dot, so "a.chx.old" becomes "a.chz"; without a dot it stays as it
  // is and nothing is written. "abcdefg.chz" with 11 characters is written, while "abcdefgh.chz"
  // with 12 is renamed only.
  const NameCase cases[] = {
      {"opera.chx", "opera.chz", "opera.chz"},
      {"abcdefg.chx", "abcdefg.chz", "abcdefg.chz"},
      {"abcdefgh.chx", "abcdefgh.chz", nullptr},
      {"game.c", "game.chz", "game.chz"},
      {"ga.me", "ga.chz", "ga.chz"},
      {"a.chx.old", "a.chz", "a.chz"},
      {"games\\opera.chx", "games\\opera.chz", nullptr},
      {"                                           ", "                                           ",
       nullptr},
      {"noextension", "noextension", nullptr},
  };
  start("1. e4 e5\n");
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    export_as(c.name);
    EXPECT_EQ(std::string(game_file_name), c.becomes);
    const std::set<std::string> expected =
        c.file == nullptr ? std::set<std::string>{} : std::set<std::string>{c.file};
    EXPECT_EQ(written(), expected);
    if (c.file != nullptr) {
      // No step has been taken since start, so entry 0 is all there is.
      EXPECT_EQ(dir_.read(c.file), "* dummy  \r\n");
      // Otherwise written() would find this file again in the next case.
      std::filesystem::remove(dir_.path() / c.file);
    }
  }
}

TEST_F(ExportTest, ASecondExportReplacesTheFirst) {
  start("1. e4 e5\n");
  forward(1);
  export_as("game.chx");
  forward(1);
  // The name is "game.chz" by now and maps to itself, so the same file is written anew and not
  // added to.
  export_again();
  EXPECT_EQ(dir_.read("game.chz"), "* dummy  \r\n* Begin t\r\n  1W  Pe2-e4  \r\n");
}

// The lines are formatted in the buffer the diagnostics line writes unchanged after an arrow.
TEST_F(ExportTest, TheLastLineStaysInTheSharedMessageBuffer) {
  start("1. e4 e5\n");
  forward(2);
  export_as("game.chx");
  diagnostics_on = 'y';
  // 'P' is character 80, the code of the down arrow, which has no line of its own and shows the
  // buffer as it is.
  last_extended_key = 'P';
  show_diagnostic();
  EXPECT_EQ(text_at(30, 10, 14), "  1W  Pe2-e4  ");
}

TEST_F(ExportTest, AnExportThatCannotBeCreatedWritesNothing) {
  start("1. e4 e5\n");
  // A directory of that name keeps the file from being created. The name in game_file_name changes
  // all the same.
  std::filesystem::create_directory(dir_.path() / "game.chz");
  export_as("game.chx");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "game.chz"));
  EXPECT_EQ(std::string(game_file_name), "game.chz");
}

}  // namespace
}  // namespace boardvue::replay_tests
