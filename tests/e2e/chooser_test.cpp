// A PGN file opened directly: its games listed, and the one chosen replayed screen for screen
// as the game file chxtool import writes for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace boardvue::testing {
namespace {

namespace fs = std::filesystem;

const std::string escape = "\x1b";
const std::string ctrl_home("\0w", 2);
const std::string alt_1("\0x", 2);  // the diagnostics line on
const std::string alt_3("\0z", 2);  // showing the game file's name

fs::path fixture(const std::string& name) {
  return fs::path(BOARDVUE_FIXTURES_DIR) / "chxtool" / name;
}

// The snapshots a run wrote, in order: every screen the replay showed.
std::vector<std::string> screens(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind("shot-", 0) == 0) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> out;
  for (const auto& f : files) out.push_back(read_file(f));
  return out;
}

RunResult boardvue_in(const fs::path& dir, const std::vector<std::string>& args,
                      const std::string& keys) {
  return run_boardvue(args, keys, dir, {{"BOARDVUE_SNAPSHOT", "shot"}});
}

struct Chosen {
  const char* pgn;
  int game;
  const char* name;  // what chxtool import names it in an empty folder
};

// Castling both ways, en passant, promotions, a FEN start and real games.
TEST(Chooser, TheGameChosenReplaysScreenForScreenAsItsImportedGameFile) {
  const Chosen cases[] = {
      {"constructed.pgn", 1, "const01"}, {"constructed.pgn", 2, "const02"},
      {"constructed.pgn", 4, "const04"}, {"history.pgn", 1, "histo01"},
      {"history.pgn", 4, "histo04"},
  };
  for (const Chosen& c : cases) {
    ScratchDir imported, chosen;
    fs::copy_file(fixture(c.pgn), chosen.path() / c.pgn);
    fs::copy_file(fixture(c.pgn), imported.path() / c.pgn);
    const RunResult import =
        run_command({CHXTOOL_EXE, "import", c.pgn, "-o", "."}, "", imported.path());
    const std::string game_file = std::string(c.name) + ".chx";
    ASSERT_TRUE(fs::exists(imported.path() / game_file)) << c.pgn << ": " << import.out;
    // Onto FINISH, the last screen before the replay ends.
    const std::string steps(
        static_cast<std::size_t>(steps_to_the_end(read_file(imported.path() / game_file)) - 1),
        'd');
    const RunResult a = boardvue_in(imported.path(), {game_file}, steps + escape + "q\n");
    const RunResult b = boardvue_in(chosen.path(), {c.pgn},
                                    std::to_string(c.game) + "\n" + steps + escape + "\nq\n");
    ASSERT_EQ(b.status, 0) << b.err;
    const auto want = screens(imported.path()), got = screens(chosen.path());
    ASSERT_GT(want.size(), 5u) << c.name;
    EXPECT_TRUE(want == got) << c.pgn << " game " << c.game << ": " << want.size() << " screens, "
                             << got.size() << " chosen";
  }
}

// During the replay the game is named as import names it, so Alt+3 shows that name and
// Ctrl+Home writes its .chz beside the PGN; back at the page the name is the PGN's again.
TEST(Chooser, TheReplayNamesTheGameAsImportWouldAndExportsUnderThatName) {
  ScratchDir dir;
  copy_shipped_files(dir.path());
  fs::copy_file(fixture("history.pgn"), dir.path() / "history.pgn");
  const RunResult r =
      boardvue_in(dir.path(), {"history.pgn"},
                  "2\n" + std::string(6, 'd') + alt_1 + alt_3 + ctrl_home + escape + "\n\nq\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(dir.read("histo02.chz").find("3W  Bf1-c4"), std::string::npos);
  const auto shown = screens(dir.path());
  ASSERT_FALSE(shown.empty());
  bool named = false;
  for (const std::string& s : shown) named |= s.find("histo02.chx") != std::string::npos;
  EXPECT_TRUE(named) << "Alt+3 shows the game's name";
  // ENTER alone at the menu loads the name in force: the PGN, whose page comes back.
  const std::size_t menu = r.out.rfind("Command or game file:");
  ASSERT_NE(menu, std::string::npos);
  EXPECT_NE(r.out.find("--> GAMES IN history.pgn <--", menu), std::string::npos) << r.out;
}

TEST(Chooser, AGameTheFormatCannotHoldIsListedWithItsReasonAndCannotBeChosen) {
  ScratchDir dir;
  dir.write("two.pgn",
            "[White \"Fine\"]\n1. e4 e5 *\n\n"
            "[White \"Queens\"][FEN \"4k3/1P6/8/8/8/8/8/3QK3 w - - 0 1\"]\n1. b8=Q *\n");
  const RunResult r = boardvue_in(dir.path(), {"two.pgn"}, "2\n\nq\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("    1  Fine - ?"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    2  Queens - ?                     cannot be replayed: second queen at "
                       "1.b8=Q"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(screens(dir.path()).empty()) << "game 2 was replayed";
}

// A game that holds a NUL byte is listed with the reason among the others, which replay.
TEST(Chooser, AGameThatIsNotTextIsListedWithItsReason) {
  ScratchDir dir;
  dir.write("nul.pgn", "[White \"Fine\"]\n1. e4 e5 *\n\n[White \"Broken\"]\n1. e4 " +
                           std::string(1, '\0') + " e5 *\n\n[White \"Last\"]\n1. d4 *\n");
  const RunResult r = boardvue_in(dir.path(), {"nul.pgn"}, "2\n3\n" + escape + "\nq\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("    2  Broken - ?                     cannot be replayed: line 5: a NUL "
                       "byte: the game is not text"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("    3  Last - ?"), std::string::npos) << r.out;
  const auto shown = screens(dir.path());
  ASSERT_EQ(shown.size(), 2u) << "game 3 replayed, game 2 not";
  EXPECT_NE(shown[1].find("Last"), std::string::npos);
}

TEST(Chooser, OneGameReplaysAtOnceAndOtherFilesLoadAsSpecified) {
  const struct {
    const char* name;
    std::string content;  // none: the file is missing
    std::string keys;
    bool replays;
    const char* said;
  } cases[] = {
      {"one.PGN", "[White \"A\"]\n1. e4 e5 *\n", "dd" + escape + "q\n", true, ""},
      {"marked.pgn",
       "\xEF\xBB\xBF% written by a program\n{ [a comment] }\n[White \"A\"]\n1. e4 e5 *\n",
       "dd" + escape + "q\n", true, ""},
      {"moves.pgn", "  1. e4 e5\n", "dd" + escape + "q\n", true, ""},
      {"missing.pgn", "", "\nq\n", false, "Can't find file -> missing.pgn"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    if (!c.content.empty()) dir.write(c.name, c.content);
    const RunResult r = boardvue_in(dir.path(), {c.name}, c.keys);
    EXPECT_EQ(r.status, 0) << c.name << r.err;
    EXPECT_EQ(!screens(dir.path()).empty(), c.replays) << c.name;
    EXPECT_NE(r.out.find(c.said), std::string::npos) << c.name << "\n" << r.out;
    EXPECT_EQ(r.out.find("GAMES IN"), std::string::npos) << c.name;
  }
}

// Pages of twenty games: ENTER shows the next, a number on any page replays that game, and
// ENTER on the last page goes back to the menu.
TEST(Chooser, PagesOfTwentyGames) {
  ScratchDir dir;
  std::string games;
  for (int i = 1; i <= 45; ++i) {
    games += "[White \"Player " + std::to_string(i) + "\"]\n1. e4 e5 *\n\n";
  }
  dir.write("many.pgn", games);
  const RunResult r = boardvue_in(dir.path(), {"many.pgn"}, "\n25\n" + escape + "\n\n\nq\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::size_t second = r.out.find("   21  Player 21");
  ASSERT_NE(second, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(0, second).find("   21  "), std::string::npos);
  EXPECT_NE(r.out.find("   20  Player 20"), std::string::npos);
  EXPECT_NE(r.out.find("   45  Player 45"), std::string::npos);
  EXPECT_NE(r.out.find("ENTER for more games"), std::string::npos);
  EXPECT_NE(r.out.find("ENTER for the main menu"), std::string::npos);
  const auto shown = screens(dir.path());  // one screen: its picture and its text
  ASSERT_EQ(shown.size(), 2u) << "game 25 replayed";
  EXPECT_NE(shown[1].find("Player 25"), std::string::npos);
}

std::string packed(const std::string& tool, const std::string& text) {
  ScratchDir dir;
  const RunResult r = run_command({tool, "-q", "-c"}, text, dir.path());
  EXPECT_EQ(r.status, 0) << tool << ": " << r.err;
  return r.out;
}

std::string numbered_games(int count) {
  std::string games;
  for (int i = 1; i <= count; ++i) {
    games += "[White \"Player " + std::to_string(i) + "\"]\n1. e4 e5 2. " +
             (i % 2 != 0 ? "Nf3 Nc6" : "d4 exd4") + " *\n\n";
  }
  return games;
}

// A compressed archive pages as the plain one does, and a game of its second page, read
// again from the decompressed copy, replays screen for screen under the name import gives it.
TEST(Chooser, ACompressedArchiveOpensAndReplaysAGameOfItsSecondPage) {
  ScratchDir plain, compressed;
  const std::string games = numbered_games(45);
  plain.write("many.pgn", games);
  compressed.write("many.pgn.zst", packed("/usr/bin/zstd", games));
  const std::string keys = "\n24\n" + std::string(3, 'd') + alt_1 + alt_3 + escape + "\n\nq\n";
  const RunResult a = boardvue_in(plain.path(), {"many.pgn"}, keys);
  const RunResult b = boardvue_in(compressed.path(), {"many.pgn.zst"}, keys);
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_NE(b.out.find("--> GAMES IN many.pgn.zst <--"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("   21  Player 21"), std::string::npos) << b.out;
  const auto want = screens(plain.path()), got = screens(compressed.path());
  ASSERT_GT(want.size(), 3u);
  EXPECT_TRUE(want == got) << want.size() << " screens, " << got.size() << " from the archive";
  bool named = false;
  for (const std::string& s : got) named |= s.find("many24.chx") != std::string::npos;
  EXPECT_TRUE(named) << "Alt+3 shows the name import gives the game";
}

// The games before the damage are listed, and the page says why no more are.
TEST(Chooser, ACutArchiveSaysWhyAndInWhichGame) {
  ScratchDir dir;
  const std::string bytes = packed("/usr/bin/gzip", numbered_games(400));
  dir.write("cut.pgn.gz", bytes.substr(0, bytes.size() / 2));
  dir.write("head.pgn.gz", bytes.substr(0, 12));
  std::string keys;
  for (int page = 0; page < 20; ++page) keys += "\n";
  const RunResult cut = boardvue_in(dir.path(), {"cut.pgn.gz"}, keys + "q\n");
  ASSERT_EQ(cut.status, 0) << cut.err;
  const std::size_t said =
      cut.out.find(" The rest cannot be read: the gzip data ends early (in game ");
  ASSERT_NE(said, std::string::npos) << cut.out;
  const int game = std::stoi(cut.out.substr(cut.out.find("(in game ", said) + 9));
  EXPECT_GT(game, 1);
  EXPECT_NE(cut.out.find("Player " + std::to_string(game - 1) + " "), std::string::npos);
  EXPECT_EQ(cut.out.find("Player " + std::to_string(game) + " "), std::string::npos);
  const RunResult head = boardvue_in(dir.path(), {"head.pgn.gz"}, "\nq\n");
  EXPECT_NE(head.out.find(".. head.pgn.gz cannot be read to its end ..\n"
                          ".. the gzip data ends early (in game 1) .."),
            std::string::npos)
      << head.out;
}

// The menu's name rule stops a name at a blank: "my games.pgn" is "my.chx", not a PGN file.
TEST(Chooser, TheMenusNameRuleDecidesWhatIsAPgnFile) {
  ScratchDir dir;
  copy_shipped_files(dir.path());
  fs::copy_file(fixture("history.pgn"), dir.path() / "my games.pgn");
  fs::copy_file(fixture("history.pgn"), dir.path() / "History.pgn");
  const RunResult typed = boardvue_in(dir.path(), {}, "my games.pgn\n\nq\n");
  EXPECT_NE(typed.out.find("Can't find file -> my.chx"), std::string::npos) << typed.out;
  const RunResult found = boardvue_in(dir.path(), {}, "history.pgn\n\nq\n");
  EXPECT_NE(found.out.find("--> GAMES IN history.pgn <--"), std::string::npos) << found.out;
  dir.write("History.PGN.zst", packed("/usr/bin/zstd", read_file(fixture("history.pgn"))));
  const RunResult compressed = boardvue_in(dir.path(), {}, "history.pgn.zst\n\nq\n");
  EXPECT_NE(compressed.out.find("--> GAMES IN history.pgn.zst <--"), std::string::npos)
      << compressed.out;
}

// A game without players says what it is across the players' and the event's columns, by
// the rule of its title: the event, else the opening with its ECO code.
TEST(Chooser, RowsWithoutPlayersShowTheOpeningOrTheEvent) {
  const struct {
    std::string tags;
    const char* row;  // the row's text after its number
    const char* absent;
  } cases[] = {
      {"[ECO \"A00\"][Opening \"Polish\"][Variation \"Tuebingen variation\"]",
       "A00 Polish, Tuebingen variation     ", "?"},
      {"[ECO \"B20\"][Opening \"Sicilian defence\"]", "B20 Sicilian defence     ", ","},
      {"[Opening \"Polish\"][Variation \"Outflank variation\"]", "Polish, Outflank variation ",
       "?"},
      {"[Event \"Game Puzzles with Interactive Lessons: Puzzle 2\"][ECO \"C20\"]"
       "[Opening \"King's pawn game\"]",
       "Game Puzzles with Interactive Lessons: Puzzle 2 ", "C20"},
      {"[Site \"Budapest\"][Date \"1921.??.??\"][Result \"1-0\"]",
       "Budapest                                          1921 1-0     ", "?"},
      {"[White \"Anderssen\"][ECO \"C52\"][Opening \"Evans gambit\"][Event \"London\"]",
       "Anderssen - ?                  London             ", "Evans"},
  };
  ScratchDir dir;
  std::string games;
  for (const auto& c : cases) games += c.tags + "\n1. e4 e5 *\n\n";
  dir.write("eco.pgn", games);
  const RunResult r = boardvue_in(dir.path(), {"eco.pgn"}, "\nq\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::size_t n = 0;
  for (const auto& c : cases) {
    const std::string number = "\n" + std::string(4, ' ') + std::to_string(++n) + "  ";
    const std::size_t at = r.out.find(number);
    ASSERT_NE(at, std::string::npos) << c.tags << "\n" << r.out;
    const std::string row = r.out.substr(at + number.size(), r.out.find('\n', at + 1) - at);
    EXPECT_EQ(row.rfind(c.row, 0), 0u) << c.tags << "\n" << row;
    EXPECT_EQ(row.find(c.absent), std::string::npos) << c.tags << "\n" << row;
    EXPECT_NE(row.find("  2\n"), std::string::npos) << "the half-moves: " << row;
  }
}

// The pages shown, each from its "--> GAMES IN" line to the next page's.
std::vector<std::string> pages_of(const std::string& out) {
  std::vector<std::string> pages;
  for (std::size_t at = out.find("--> GAMES IN"); at != std::string::npos;) {
    const std::size_t next = out.find("--> GAMES IN", at + 1);
    pages.push_back(out.substr(at, next == std::string::npos ? next : next - at));
    at = next;
  }
  return pages;
}

// The numbers of the games a page lists, in order: its lines that begin "%5d  ".
std::vector<int> listed(const std::string& page) {
  std::vector<int> numbers;
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 8 || line.compare(5, 2, "  ") != 0) continue;
    const std::string number = line.substr(0, 5);
    const std::size_t digits = number.find_first_not_of(' ');
    if (digits == std::string::npos ||
        number.find_first_not_of("0123456789", digits) != std::string::npos) {
      continue;
    }
    numbers.push_back(std::stoi(number));
  }
  return numbers;
}

std::vector<int> range(int from, int to, int step) {
  std::vector<int> out;
  for (int i = from; i <= to; i += step) out.push_back(i);
  return out;
}

// Odd games have players, even ones only an opening: "/TEXT" keeps the rows that hold it in
// any case, pages them by twenty, and a number is still a game's number in the file.
TEST(Chooser, FindingGamesPagesTheRowsThatHoldTheTextAndSlashAloneListsThemAll) {
  ScratchDir dir;
  std::string games;
  for (int i = 1; i <= 45; ++i) {
    games += i % 2 != 0 ? "[White \"Player " + std::to_string(i) + "\"]"
                        : "[ECO \"B20\"][Opening \"Sicilian defence\"]";
    games += "\n1. e4 c5 *\n\n";
  }
  dir.write("many.pgn", games);
  copy_shipped_files(dir.path());
  const struct {
    std::string keys;
    std::vector<std::vector<int>> pages;  // the games each page lists, in order
    std::vector<std::string> rules;       // each page's second line, from its start
    int replayed;                         // the game whose replay was shown, or 0
  } cases[] = {
      {"/SICILIAN\n\n\n",
       {range(2, 40, 2), {42, 44}},
       {"-- 22 of 45 games hold 'SICILIAN'; / alone lists them all ---",
        "-- 22 of 45 games hold 'SICILIAN'"},
       0},
      // A number picks the game by its number in the file; its replay comes back to the
      // same list.
      {"/ player 4\n3\n" + escape + "\n",
       {{41, 43, 45}, {41, 43, 45}},
       {"-- 3 of 45 games hold 'player 4';", "-- 3 of 45 games hold"},
       3},
      // Found among the games read for the pages so far and among those read on past them;
      // then again, every game read.
      {"\n/sicilian\n\n\n",
       {range(21, 40, 1), range(2, 40, 2), {42, 44}},
       {"-----", "-- 22 of 45 games hold 'sicilian'", "-- 22 of 45"},
       0},
      {"/player 4\n/sicilian\n\n\n",
       {{41, 43, 45}, range(2, 40, 2), {42, 44}},
       {"-- 3 of 45 games hold 'player 4'", "-- 22 of 45 games hold 'sicilian'", "-- 22 of 45"},
       0},
      {"/nobody\n\n", {{}}, {"-- 0 of 45 games hold 'nobody'"}, 0},
      {"/Player 45\n\n", {{45}}, {"-- 1 of 45 games holds 'Player 45'"}, 0},
      {"\n/c5\n/\n\n\n\n",
       {range(21, 40, 1), {}, range(1, 20, 1), range(21, 40, 1), range(41, 45, 1)},
       {"-----", "-- 0 of 45 games hold 'c5'", std::string(71, '-'), "-----", "-----"},
       0},
  };
  for (const auto& c : cases) {
    const RunResult r = boardvue_in(dir.path(), {"many.pgn"}, c.keys + "q\n");
    ASSERT_EQ(r.status, 0) << c.keys << r.err;
    // The first page, before the keys.
    std::vector<std::string> pages = pages_of(r.out);
    ASSERT_EQ(pages.size(), c.pages.size() + 1) << c.keys << "\n" << r.out;
    EXPECT_EQ(listed(pages[0]), range(1, 20, 1));
    for (std::size_t p = 0; p < c.pages.size(); ++p) {
      const std::string& page = pages[p + 1];
      EXPECT_EQ(listed(page), c.pages[p]) << c.keys << " page " << p << "\n" << page;
      const std::string second = page.substr(page.find('\n') + 1);
      EXPECT_EQ(second.rfind(c.rules[p], 0), 0u) << c.keys << " page " << p << "\n" << page;
    }
    EXPECT_NE(r.out.rfind("ENTER for the main menu"), std::string::npos);
    const auto shown = screens(dir.path());
    if (c.replayed == 0) {
      EXPECT_TRUE(shown.empty()) << c.keys;
    } else {
      ASSERT_EQ(shown.size(), 2u) << c.keys;
      EXPECT_NE(shown[1].find("Player " + std::to_string(c.replayed)), std::string::npos);
    }
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      if (entry.path().filename().string().rfind("shot-", 0) == 0) fs::remove(entry.path());
    }
  }
}

// A path of any length, from the command line: ENTER at the menu comes back to its page by
// the whole path (the menu's own name for it is cut to its 43 characters), until another
// name is typed.
TEST(Chooser, EnterAtTheMenuComesBackByTheWholePath) {
  ScratchDir dir;
  const std::string folder = "a-folder-of-games-with-a-name-long-enough";
  fs::create_directories(dir.path() / folder);
  const std::string path = folder + "/history.pgn";
  ASSERT_GT(path.size(), 43u);
  fs::copy_file(fixture("history.pgn"), dir.path() / path);
  copy_shipped_files(dir.path());
  const RunResult r = boardvue_in(dir.path(), {path}, "\n\n\n\n\ngone\n\n\nq\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string title = "--> GAMES IN " + path + " <--";
  std::size_t titles = 0;
  for (std::size_t at = r.out.find(title); at != std::string::npos; at = r.out.find(title, at + 1))
    ++titles;
  EXPECT_EQ(titles, 3u) << r.out;
  EXPECT_EQ(r.out.find("Can't find file -> a-folder"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Can't find file -> gone.chx"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(title, r.out.find("gone.chx")), std::string::npos) << r.out;
}

}  // namespace
}  // namespace boardvue::testing
