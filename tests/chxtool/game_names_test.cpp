#include "chxtool/game_names.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/harness.h"

namespace boardvue::chxtool {
namespace {

// A folder's entry is one of the stem's names only as the import would give it: the digits
// of the count, or more for a number past them, a single game's stem alone, and .chx.
TEST(GameNames, AnEntryIsANumberOnlyWhereItIsThatNumbersName) {
  boardvue::testing::ScratchDir dir;
  const struct {
    const char* stem;
    int count;
    const char* entry;
    int number;  // 0: none of the stem's names
  } cases[] = {
      {"game", 4000, "gam0001.chx", 1},  // seven characters: the digits cut the stem
      {"game", 4000, "GAM0001.CHX", 1},
      {"game", 4000, "Gam4000.Chx", 4000},
      {"game", 4000, "ga10000.chx", 10000},  // past the count's digits: one more from the stem
      {"game", 4000, "gam10000.chx", 0},
      {"game", 4000, "game0001.chx", 0},
      {"game", 4000, "gam001.chx", 0},
      {"game", 4000, "gam00001.chx", 0},
      {"game", 4000, "gam0000.chx", 0},
      {"game", 4000, "gam0001.chz", 0},
      {"game", 4000, "gam0001.chx.txt", 0},
      {"game", 4000, "game.chx", 0},
      {"game", 4000, "other01.chx", 0},
      {"game", 4000, ".chx", 0},
      {"game", 50, "game07.chx", 7},
      {"game", 50, "game007.chx", 0},
      {"ab12", 1, "ab12.chx", 1},  // a single game: the stem alone, its digits no number
      {"ab12", 1, "ab1202.chx", 2},
      {"ab12", 1, "ab1212.chx", 12},
      {"ab12", 2, "ab12.chx", 0},
      {"big", 12'000'000, "9999999.chx", 9'999'999},
      {"big", 12'000'000, "big0001.chx", 0},
      {"big", 12'000'000, "0000001.chx", 1},
  };
  for (const auto& c : cases) {
    const GameNames names(dir.path().string(), c.stem, c.count);
    EXPECT_EQ(names.number_of(c.entry), c.number) << c.stem << " " << c.count << " " << c.entry;
  }
}

// What the folder holds is taken, whatever the kind of entry; a name in another case is kept
// as it is on disk; what the run takes joins them, far past the numbers the folder had.
TEST(GameNames, TakesWhatTheFolderHoldsAndWhatTheRunWrites) {
  boardvue::testing::ScratchDir dir;
  dir.write("gam0001.chx", "");
  dir.write("GAM0003.CHX", "");
  dir.write("gam0003.txt", "");
  dir.write("notes.chx", "");
  std::filesystem::create_directory(dir.path() / "gam0004.chx");
  GameNames names(dir.path().string(), "game", 4000);
  ASSERT_EQ(names.error(), "");
  for (const int number : {1, 3, 4}) EXPECT_TRUE(names.taken(number)) << number;
  for (const int number : {0, 2, 5, 63, 64, 4000}) EXPECT_FALSE(names.taken(number)) << number;
  EXPECT_EQ(names.path(3), (dir.path() / "GAM0003.CHX").string());
  EXPECT_EQ(names.path(2), (dir.path() / "gam0002.chx").string());
  EXPECT_EQ(names.next_number(), 0);

  for (const int number : {2, 64, 9'999'999}) {
    names.take(number);
    EXPECT_TRUE(names.taken(number)) << number;
  }
  for (const int number : {63, 65, 9'999'998}) EXPECT_FALSE(names.taken(number)) << number;
}

TEST(GameNames, AFolderThatCannotBeMadeIsSaid) {
  boardvue::testing::ScratchDir dir;
  dir.write("file", "");
  const std::string under_a_file = (dir.path() / "file" / "out").string();
  const GameNames names(under_a_file, "game", 2);
  EXPECT_EQ(names.error(), under_a_file + ": Not a directory");
  // The current folder, when none is given: names without a folder before them.
  boardvue::testing::WorkingDir cwd(dir.path());
  EXPECT_EQ(GameNames("", "game", 2).path(1), "game01.chx");
}

}  // namespace
}  // namespace boardvue::chxtool
