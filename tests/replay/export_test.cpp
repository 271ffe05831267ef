/*
 * Steps through short games, exports them and compares the file, the rewritten game_file_name and
 * export_note with what is expected. The export works from the entries played so far and from
 * game_file_name, and writes relative to the working directory, so each call is made from inside a
 * scratch directory. The start leaves one entry, "* dummy"; the first step adds "* Begin t" and
 * the later ones the game's own entries, so forward(4) gives three moves.
 */
#include "gamefile/export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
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

  // Exports under whatever game_file_name holds now. After an earlier export that is the name with
  // .chz, which leads to the same file again.
  void export_again() {
    testing::WorkingDir cwd(dir_.path());
    export_game();
  }

  // The files in the scratch directory besides the game file.
  std::set<std::string> written() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
      const std::string name = entry.path().lexically_relative(dir_.path()).string();
      // Only this exact name is left out, so a stray file in a subfolder or in another case still
      // shows up.
      if (name != "game.chx") names.insert(name);
    }
    return names;
  }
};

TEST_F(ExportTest, WritesEveryEntryNumberedWithCrLf) {
  start("1. e4 e5\n2. Nf3 Nc6\n");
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
  // Five of the seven steps are taken back, yet the file below still runs to 3W: the export goes
  // by the entries stored, not by the position shown.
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
  const char* note;  // what the export says it did
};

// The name is cut at its first dot and given .chz, even where nothing is then written. Seven
// characters before the dot are the most that pass, and a folder counts among them: "games\opera"
// has 11, so its dot is the twelfth character and the name is changed but refused. In
// "abcdefghijkl.chx" the dot is the thirteenth, so the name stays as it was.
TEST_F(ExportTest, NameRules) {
  const std::string blank(43, ' ');
  const NameCase cases[] = {
      {"opera.chx", "opera.chz", "opera.chz", "wrote opera.chz"},
      {"abcdefg.chx", "abcdefg.chz", "abcdefg.chz", "wrote abcdefg.chz"},
      {"abcdefgh.chx", "abcdefgh.chz", nullptr,
       "nothing written: a name of 8 letters or more before the dot"},
      // The dot is looked for in the first twelve characters only.
      {"abcdefghijkl.chx", "abcdefghijkl.chx", nullptr,
       "nothing written: a name of 8 letters or more before the dot"},
      {"game.c", "game.chz", "game.chz", "wrote game.chz"},
      {"ga.me", "ga.chz", "ga.chz", "wrote ga.chz"},
      {"a.chx.old", "a.chz", "a.chz", "wrote a.chz"},
      {"OPERA.CHX", "OPERA.chz", "OPERA.chz", "wrote OPERA.chz"},
      {"games\\opera.chx", "games\\opera.chz", nullptr,
       "nothing written: a name of 8 letters or more before the dot"},
      {blank.c_str(), blank.c_str(), nullptr, "nothing written: a game named on the command line"},
      {"noextension", "noextension", nullptr, "nothing written: the name has no dot"},
  };
  start("1. e4 e5\n");
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Stale text, so that a case which sets no note fails.
    std::snprintf(export_note, sizeof export_note, "left from before");
    export_as(c.name);
    EXPECT_EQ(std::string(game_file_name), c.becomes);
    EXPECT_EQ(std::string(export_note), c.note);
    const std::set<std::string> expected =
        c.file == nullptr ? std::set<std::string>{} : std::set<std::string>{c.file};
    EXPECT_EQ(written(), expected);
    if (c.file != nullptr) {
      // No step has been taken since the start, so the opening entry is all there is.
      EXPECT_EQ(dir_.read(c.file), "* dummy  \r\n");
      // Cleared for the next case: written() would still list it, and an opera.chz left behind
      // would be replaced under its own name when OPERA.CHX is exported.
      std::filesystem::remove(dir_.path() / c.file);
    }
  }
}

TEST_F(ExportTest, ASecondExportReplacesTheFirst) {
  start("1. e4 e5\n");
  forward(1);
  export_as("game.chx");
  forward(1);
  export_again();
  EXPECT_EQ(dir_.read("game.chz"), "* dummy  \r\n* Begin t\r\n  1W  Pe2-e4  \r\n");
}

// DOS names ignore case, so the file replaced is the one the note names.
TEST_F(ExportTest, TheNoteNamesTheFileOfAnotherCaseItReplaced) {
  start("1. e4 e5\n");
  dir_.write("GAME.CHZ", "older");
  export_as("game.chx");
  EXPECT_EQ(std::string(export_note), "wrote GAME.CHZ");
  // One file only: the old one is written over under its own name, with no game.chz beside it.
  EXPECT_EQ(written(), std::set<std::string>{"GAME.CHZ"});
  EXPECT_EQ(dir_.read("GAME.CHZ"), "* dummy  \r\n");
}

// The lines are formatted in the buffer the diagnostics line writes unchanged after an arrow.
TEST_F(ExportTest, TheLastLineStaysInTheSharedMessageBuffer) {
  start("1. e4 e5\n");
  forward(2);
  export_as("game.chx");
  diagnostics_on = 'y';
  last_extended_key = 'P';
  show_diagnostic();
  // The 14 characters are the whole last line without its CR LF: two steps give "* Begin t" and
  // then White's first move.
  EXPECT_EQ(text_at(30, 10, 14), "  1W  Pe2-e4  ");
}

// Every name in the folder, a folder's with '/' after it.
std::set<std::string> entries(const testing::ScratchDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    // The '/' tells a folder from a file of the same name, so a folder replaced by a file would
    // change the set.
    names.insert(entry.path().lexically_relative(dir.path()).string() +
                 (entry.is_directory() ? "/" : ""));
  }
  return names;
}

// What stands in the way of the export is named, and nothing is written in its place.
TEST_F(ExportTest, AnExportThatCannotBeCreatedWritesNothingAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(testing::ScratchDir&)> make;
    const char* note;
  };
  // These names have fewer than eight characters before the dot, folder included ("no/game" has
  // 7), so they pass the name rule and fail only when the file is to be created.
  const Case cases[] = {
      {"game.chx",
       [](testing::ScratchDir& dir) { std::filesystem::create_directory(dir.path() / "game.chz"); },
       "nothing written: cannot create game.chz (Is a directory)"},
      // Whatever case the name in the way has.
      {"game.chx",
       [](testing::ScratchDir& dir) { std::filesystem::create_directory(dir.path() / "GAME.CHZ"); },
       "nothing written: cannot create GAME.CHZ (Is a directory)"},
      {"game.chx",
       [](testing::ScratchDir& dir) {
         // A failed ASSERT here leaves only the lambda; the test itself goes on to the export.
         ASSERT_EQ(::mkfifo((dir.path() / "game.chz").c_str(), 0644), 0);
       },
       "nothing written: cannot create game.chz (File exists)"},
      {"no/game.chx", [](testing::ScratchDir&) {},
       "nothing written: cannot create no/game.chz (No such file or directory)"},
      {"f/game.chx", [](testing::ScratchDir& dir) { dir.write("f", "a file"); },
       "nothing written: cannot create f/game.chz (Not a directory)"},
  };
  start("1. e4 e5\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    // A fresh folder for each case keeps one obstacle from standing in the way of the next. The
    // game was started from the fixture's own folder, and its entries are in memory by now.
    testing::ScratchDir dir;
    c.make(dir);
    const std::set<std::string> before = entries(dir);
    std::snprintf(game_file_name, sizeof game_file_name, "%s", c.name);
    {
      testing::WorkingDir cwd(dir.path());
      export_game();
    }
    EXPECT_EQ(std::string(export_note), c.note);
    EXPECT_EQ(entries(dir), before);
  }
}

}  // namespace
}  // namespace boardvue::replay_tests
