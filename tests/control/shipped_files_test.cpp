// The support files and sample games as they ship in games/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "control/game_state.h"
#include "control/program.h"
#include "gamefile/loader.h"
#include "support/harness.h"

namespace boardvue {
namespace {

using testing::read_file;
using testing::run_boardvue;
using testing::ScratchDir;
using testing::Session;
using testing::WorkingDir;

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
  const auto games = testing::sample_games();
  return {games.begin(), games.end()};
}

std::set<std::string> names_in(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A copy of what ships, for the runs here: they neither see nor touch games/ itself.
const std::filesystem::path& program_folder() {
  static const ScratchDir folder;
  static const bool copied = (testing::copy_shipped_files(folder.path()), true);
  (void)copied;
  return folder.path();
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

TEST(ShippedFiles, EveryCommandPageEndsSayingHowToGoBack) {
  for (const char* name : {"boardvue.hlp", "boardvue.pur", "boardvue.rul", "boardvue.$$$",
                           "boardvue.idx", "boardvue.err"}) {
    const auto lines = lines_of(read_file(games_dir / name));
    ASSERT_FALSE(lines.empty()) << name;
    EXPECT_EQ(lines.back(), " Press any key to return to the main menu.") << name;
  }
}

TEST(ShippedFiles, ErrorListExplainsEveryCodeAndKeepsEachEntryOnOnePage) {
  const std::set<int> codes = {1,  4,  5,  8,  9,  11, 12, 13, 14, 21, 22, 23, 31, 41,  42,
                               43, 51, 52, 53, 54, 55, 61, 62, 63, 64, 81, 82, 83, 111, 112};
  const auto lines = lines_of(read_file(games_dir / "boardvue.err"));
  std::set<int> explained;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::istringstream words(lines[k]);
    int code = 0;
    if (words >> code) explained.insert(code);
    // The first page holds 22 lines, every later one 23; an entry's second line (indented,
    // no number) must not open a page.
    const bool opens_page = k >= 22 && (k - 22) % 23 == 0;
    if (opens_page) {
      EXPECT_NE(lines[k].rfind("      ", 0), 0u) << "line " << k + 1;
    }
  }
  EXPECT_EQ(explained, codes);
}

TEST(ShippedFiles, IndexNamesTheGamesThatFitTheMovePanel) {
  // The panel shows game lines 0 to 18; a game with more scrolls it.
  std::set<std::string> fitting;
  {
    WorkingDir cwd(program_folder());
    Session session;
    for (const std::string& game : sample_games()) {
      reset_game_state();
      load_name = game.c_str();
      load_game_file();
      ASSERT_EQ(game_loaded, 'y') << game;
      if (line_count <= 18) fitting.insert(game.substr(0, game.find('.')));
    }
  }
  const std::string lead = "The move panel scrolls in all games but ";
  std::set<std::string> named;
  for (const std::string& line : lines_of(read_file(games_dir / "boardvue.idx"))) {
    const std::size_t at = line.find(lead);
    if (at == std::string::npos) continue;
    std::istringstream names(line.substr(at + lead.size()));
    for (std::string name; std::getline(names, name, ',');) {
      name.erase(0, name.find_first_not_of(' '));
      if (!name.empty() && name.back() == '.') name.pop_back();
      named.insert(name);
    }
  }
  EXPECT_EQ(named, fitting);
}

TEST(ShippedFiles, SetupPageExampleReplaysToTheEnd) {
  // The example is the block of lines indented by five blanks.
  std::string example;
  for (const std::string& line : lines_of(read_file(games_dir / "boardvue.$$$"))) {
    if (line.rfind("     ", 0) == 0) example += line.substr(5) + "\n";
  }
  ASSERT_NE(example.find("\n$"), std::string::npos);
  ScratchDir dir;
  dir.write("boardvue.ini", "MENU\n");
  dir.write("example.chx", example);
  // Forward steps only: the menu comes back only when the replay has run to its end.
  const auto run = run_boardvue({"example.chx"}, std::string(10, 'd'), dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, 7), "\f\fMENU\n");
}

TEST(ShippedFiles, LongPagesBreakInTheProgram) {
  // Index: one break; error list: two. One key each, one after the page, then quit.
  const auto run = run_boardvue({},
                                "i\nkk"
                                "e\nkkk"
                                "q\n",
                                program_folder());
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
    const auto run = run_boardvue({game}, std::string(300, 'd'), program_folder());
    EXPECT_EQ(run.status, 0) << game;
    EXPECT_EQ(run.out.substr(0, 2 + menu.size()), "\f\f" + menu) << game;
  }
}

// A session in games/ leaves its exports there, and a user may keep games of their own beside
// the samples: neither is installed, nor copied where the tests run the program.
TEST(ShippedFiles, StrayFilesInTheGameFolderAreNeitherInstalledNorCopied) {
  const std::string stem = "zz" + std::to_string(::getpid());
  const std::filesystem::path strays[] = {games_dir / (stem + ".chz"), games_dir / (stem + ".chx")};
  struct Removal {
    const std::filesystem::path* strays;
    ~Removal() {
      std::error_code ignored;
      for (int i = 0; i < 2; ++i) std::filesystem::remove(strays[i], ignored);
    }
  } removal{strays};
  for (const auto& stray : strays) {
    std::ofstream(stray) << "1. e4 e5\n";
    if (!std::filesystem::exists(stray)) GTEST_SKIP() << "games/ cannot be written here";
  }
  const auto shipped = testing::shipped_files();
  const std::set<std::string> expected(shipped.begin(), shipped.end());

  ScratchDir prefix;
  const auto install = testing::install_build(prefix.path());
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  EXPECT_EQ(names_in(prefix.path() / "share" / "boardvue"), expected);

  ScratchDir copy;
  testing::copy_shipped_files(copy.path());
  EXPECT_EQ(names_in(copy.path()), expected);
}

}  // namespace
}  // namespace boardvue
