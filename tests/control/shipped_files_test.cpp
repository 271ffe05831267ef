// The support files and sample games as they ship in games/.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/harness.h"

namespace boardvue {
namespace {

using testing::read_file;
using testing::run_boardvue;

const std::filesystem::path games_dir = BOARDVUE_GAMES_DIR;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::set<std::string> sample_games() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(games_dir)) {
    if (entry.path().extension() == ".chx") names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(ShippedFiles, SupportPagesFitTheTextScreen) {
  struct Page {
    const char* name;
    std::size_t min_lines, max_lines;
  };
  // Paged files must be long enough to page; the others must not scroll off the 25 rows.
  const Page pages[] = {
      {"boardvue.ini", 1, 24},   {"boardvue.hlp", 1, 24}, {"boardvue.pur", 1, 24},
      {"boardvue.rul", 1, 24},   {"boardvue.$$$", 1, 24}, {"boardvue.idx", 22, 200},
      {"boardvue.err", 23, 200},
  };
  for (const Page& page : pages) {
    const std::string text = read_file(games_dir / page.name);
    const auto lines = lines_of(text);
    EXPECT_GE(lines.size(), page.min_lines) << page.name;
    EXPECT_LE(lines.size(), page.max_lines) << page.name;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 78u) << page.name << ": " << line;
      for (const char c : line) EXPECT_TRUE(c >= 32 && c < 127) << page.name << ": " << line;
    }
  }
}

TEST(ShippedFiles, MenuScreenNamesEveryCommand) {
  const std::string menu = read_file(games_dir / "boardvue.ini");
  for (const char* command : {" h ", " p ", " r ", " $ ", " i ", " e ", " ? ", " v ", " q "}) {
    EXPECT_NE(menu.find(command), std::string::npos) << command;
  }
}

TEST(ShippedFiles, IndexListsEverySampleGame) {
  const auto games = sample_games();
  EXPECT_GE(games.size(), 6u);
  std::set<std::string> listed;
  for (const std::string& line : lines_of(read_file(games_dir / "boardvue.idx"))) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const std::string word = line.substr(start, line.find(' ', start) - start);
    if (word.size() > 4 && word.compare(word.size() - 4, 4, ".chx") == 0) listed.insert(word);
  }
  EXPECT_EQ(listed, games);
  // An export needs a name of at most seven characters before the dot.
  for (const std::string& name : games) EXPECT_LE(name.find('.'), 7u) << name;
}

TEST(ShippedFiles, LongPagesBreakInTheProgram) {
  // Index: one break; error list: two. One key each, one after the page, then quit.
  const auto run = run_boardvue({},
                                "i\nkk"
                                "e\nkkk"
                                "q\n",
                                games_dir);
  EXPECT_EQ(run.status, 0);
  const std::string index_prompt = "\n.... Press ENTER to see more files ....\n";
  const std::string error_prompt = "Please press ENTER for more ERROR messages\n";
  EXPECT_NE(run.out.find(index_prompt), std::string::npos);
  const std::size_t first = run.out.find(error_prompt);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(run.out.find(error_prompt, first + 1), std::string::npos);
  EXPECT_EQ(run.out.substr(run.out.size() - 2), "q\n");
}

TEST(ShippedFiles, SampleGamesReplayToTheEnd) {
  const std::string menu = read_file(games_dir / "boardvue.ini");
  for (const std::string& game : sample_games()) {
    // Forward steps only: a failing move would freeze the replay and use up every key, while a
    // game that plays through ends the replay by itself and the menu follows.
    const auto run = run_boardvue({game}, std::string(300, 'd'), games_dir);
    EXPECT_EQ(run.status, 0) << game;
    EXPECT_EQ(run.out.substr(0, 2 + menu.size()), "\f\f" + menu) << game;
  }
}

}  // namespace
}  // namespace boardvue
