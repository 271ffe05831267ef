#include <gtest/gtest.h>

#include <filesystem>

#include "chxtool/import.h"
#include "display/gfx.h"
#include "support/harness.h"

namespace boardvue::chxtool {

using namespace boardvue::pgn;
namespace {

PgnGame game_of(const std::string& text) {
  const auto games = read_pgn(text);
  EXPECT_EQ(games.size(), 1u) << text;
  return games.empty() ? PgnGame{} : games.front();
}

ComposedGame composed(const std::string& text) {
  return compose_game_file(game_of(text));
}

// The move lines of a game file: everything after the title, comments and setup block.
std::vector<std::string> move_lines(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  bool in_setup = false;
  while (start < file.size()) {
    const std::size_t end = file.find('\n', start);
    const std::string line = file.substr(start, end - start);
    start = end == std::string::npos ? file.size() : end + 1;
    if (line == "$") in_setup = !in_setup;
    if (in_setup || line == "$" || line[0] == '>' || line[0] == '*') continue;
    lines.push_back(line);
  }
  return lines;
}

TEST(Compose, WritesCommentsOneShortLinePerMovePairTheTagsAndTheTitleLast) {
  const ComposedGame g = composed(
      "[White \"Morphy, Paul\"]\n[Black \"Anderssen, Adolf\"]\n[Date \"1858.12.20\"]\n"
      "{Played in Paris.} 1. e4 {after White} e5 2. Nf3 Nc6 3. Bb5 a6 4. O-O 1-0\n");
  ASSERT_TRUE(g.ok) << g.problem;
  EXPECT_EQ(g.text,
            "* Played in Paris.\n"
            "1. e4 e5\n* after White\n2. Nf3 Nc6\n3. Bb5 a6\n4. 0-0 1-0\n"
            ">;[White \"Morphy, Paul\"]\n>;[Black \"Anderssen, Adolf\"]\n>;[Date \"1858.12.20\"]\n"
            ">;@0 {Played in Paris.}\n>;@1 {after White}\n>;=1-0\n"
            ">Morphy - Anderssen, 1858\n");
  EXPECT_EQ(g.half_moves, 7);
  // The result in Black's place is read as Black's king standing still.
  EXPECT_EQ(g.entries.back(), " Ke8-e8  ");
  EXPECT_EQ(g.entries[6], " 0-0     ");
}

TEST(Compose, WritesEachMoveSoThatTheDecoderFindsItsPiece) {
  struct Case {
    const char* pgn;
    const char* line;
    const char* entry;  // of the last move
  };
  const Case cases[] = {
      // The f3 knight is pinned: SAN names no file, the decoder would find two knights.
      {"[FEN \"4k3/8/8/3b4/8/5N2/8/1N5K w - - 0 1\"]\n1. Nd2", "1. Nbd2", " Nb1-d2  "},
      // The c2 rook is pinned: both rooks see c5.
      {"[FEN \"2R5/8/6k1/8/8/8/K1R4r/8 w - - 0 1\"]\n1. Rc5", "1. R8c5", " Rc8-c5  "},
      {"1. e4 e5 2. Nf3 Nf6 3. Nc3 Nc6 4. Nd5 Nd4 5. Nxf6+", "5. Nxf6+", " Nd5-f6  "},
      {"1. Nf3 d5 2. Nc3 d4 3. Nb5 e5 4. Nbxd4", "4. Nbxd4", " Nb5-d4  "},
      {"1. d4 e5 2. dxe5 f5 3. exf6", "3. exf6", "Pe5-f6ep "},
      {"1. f4 e5 2. g4 Qh4#", "2. g4 Qh4+", " Qd8-h4  "},
      {"[FEN \"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1\"]\n1. b8=N", "1. b8=N", "Pb7-b8=N"},
      {"[FEN \"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1\"]\n1. bxa8=R", "1. bxa8=R+", "Pb7-a8=R"},
  };
  for (const Case& c : cases) {
    const ComposedGame g = composed(c.pgn);
    ASSERT_TRUE(g.ok) << c.pgn << ": " << g.problem;
    const auto lines = move_lines(g.text);
    EXPECT_EQ(lines.back(), c.line) << c.pgn;
    // The last entry is Black's king standing still after a last White move.
    const std::string last = g.entries[g.entries.size() - (g.half_moves % 2 ? 2 : 1)];
    EXPECT_EQ(last, c.entry) << c.pgn;
  }
}

TEST(Compose, ReportsWhatTheGameFileCannotHoldWithTheMove) {
  struct Case {
    const char* pgn;
    const char* problem;
  };
  const Case cases[] = {
      {"[FEN \"4k3/1P6/8/8/8/8/8/3QK3 w - - 0 1\"]\n1. b8=Q",
       "1. b8=Q: a game file cannot hold a second queen"},
      {"1. d4 d5 2. c4 e5 3. dxe5 d4 4. e3 Bb4+ 5. Bd2 dxe3 6. Bxb4 exf2+ 7. Ke2 fxg1=N+",
       "7... fxg1=N+: a game file cannot hold a third knight"},
      {"[FEN \"4k3/1P6/8/8/8/8/8/R3K2R w - - 0 1\"]\n1. b8=R", "a third rook"},
      {"[FEN \"4k3/1P6/8/8/8/8/8/2B1K3 w - - 0 1\"]\n1. b8=B",
       "1. b8=B: a game file cannot hold a second bishop on one square colour"},
      {"[FEN \"4k3/8/8/8/8/8/8/1B2KB2 w - - 0 1\"]\n*",
       "at the start: a game file cannot hold a second bishop on one square colour"},
      {"[FEN \"4k3/8/8/8/8/8/8/RR2KR2 w - - 0 1\"]\n*",
       "at the start: a game file cannot hold a third rook"},
      {"[FEN \"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1\"]\n1. exd6",
       "1. exd6: a game file cannot hold the en passant square of the FEN"},
      {"[FEN \"nonsense\"]\n*", "the FEN cannot be read"},
      {"[FEN \"4k3/8/8/8/8/8/8/4K3/RRRRRRRR w - - 0 1\"]\n*", "the FEN cannot be read"},
      {"[SetUp \"1\"]\n*", "a SetUp tag without a FEN"},
      {"1. e4 e5 2. Ke3", "2. Ke3: illegal move"},
      {"1. e4 {open", "the comment opened at line 1 is not closed"},
  };
  for (const Case& c : cases) {
    const ComposedGame g = composed(c.pgn);
    EXPECT_FALSE(g.ok) << c.pgn;
    EXPECT_NE(g.problem.find(c.problem), std::string::npos) << c.pgn << ": " << g.problem;
  }
}

TEST(Compose, AGameFileHoldsAtMost148MoveLines) {
  std::string moves;
  for (int n = 1; n <= 150; ++n) {
    const bool out = n % 2 == 1;
    moves += std::to_string(n) + ". " + (out ? "Nf3 Nf6 " : "Ng1 Ng8 ");
  }
  const ComposedGame g = composed(moves);
  EXPECT_FALSE(g.ok);
  EXPECT_EQ(g.problem, "149. Nf3: a game file cannot hold more than 148 move lines");
  const ComposedGame fits = composed(moves.substr(0, moves.find("149.")));
  ASSERT_TRUE(fits.ok) << fits.problem;
  EXPECT_EQ(move_lines(fits.text).size(), 148u);
}

TEST(Compose, AGameThatBlackBeginsStartsWithWhitesKingStandingStill) {
  const ComposedGame g =
      composed("[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n40... Kd7 41. e4 Kc6 0-1\n");
  ASSERT_TRUE(g.ok) << g.problem;
  EXPECT_EQ(g.text,
            "$\nWKe1\nWPe2\nBKe8\n$\n"
            "40. K Kd7\n41. e4 Kc6\n* 0-1\n>;[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n");
  EXPECT_EQ(g.entries.front(), " Ke1-e1  ");
  EXPECT_EQ(g.half_moves, 3);
}

TEST(Compose, TheNormalStartGivenAsFenNeedsNoSetupBlock) {
  const ComposedGame g = composed(
      "[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n1. e4\n");
  ASSERT_TRUE(g.ok) << g.problem;
  EXPECT_EQ(g.text.find('$'), std::string::npos) << g.text;
  EXPECT_EQ(move_lines(g.text), std::vector<std::string>{"1. e4"});
}

TEST(Compose, LongLinesLoseTheirDotThenTheirMarks) {
  struct Case {
    const char* number;
    const char* line;
  };
  // The loader keeps the short form only for lines of 17 characters and the line end.
  const Case cases[] = {
      {"1198", "1198. bxa8=Q+ Ke7"},
      {"11980", "11980 bxa8=Q+ Ke7"},
      {"119800", "119800 bxa8=Q Ke7"},
      {"1198000", "1198000 ba8=Q Ke7"},
  };
  for (const Case& c : cases) {
    const std::string n = c.number;
    const ComposedGame g =
        composed("[FEN \"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 " + n + "\"]\n" + n + ". bxa8=Q+ Ke7\n");
    ASSERT_TRUE(g.ok) << g.problem;
    EXPECT_EQ(move_lines(g.text), std::vector<std::string>{c.line});
  }
}

TEST(Compose, CommentsAreWrappedAndLimited) {
  std::string comment;
  for (int i = 0; i < 40; ++i) comment += "word" + std::to_string(i) + " ";
  const ComposedGame g = composed("{" + comment + "} {Averyveryverylongwordthatiscut}\n1. e4\n");
  ASSERT_TRUE(g.ok) << g.problem;
  EXPECT_EQ(g.text.rfind("* word0 word1 word2\n* word3 word4 word5\n", 0), 0u) << g.text;
  std::size_t comment_lines = 0;
  for (std::size_t at = 0; at < g.text.size(); at = g.text.find('\n', at) + 1) {
    comment_lines += g.text[at] == '*' ? 1 : 0;
  }
  EXPECT_EQ(comment_lines, 8u);
  const ComposedGame cut = composed("{Averyveryverylongwordthatiscut}\n1. e4\n");
  EXPECT_EQ(cut.text,
            "* Averyveryverylong\n* wordthatiscut\n1. e4\n>;@0 {Averyveryverylongwordthatiscut}\n"
            ">;=\n");
}

// A comment shows in the panel after its move pair, in two lines at most; the full text
// rides in carried lines of 78 bytes at most after the move it follows, and comments give way
// to moves at the cap.
TEST(Compose, CommentsAfterMovesShowAfterTheirPairAndRideWholeInCarriedLines) {
  std::string long_comment;
  for (int i = 0; i < 30; ++i) long_comment += "Caf\xC3\xA9 " + std::to_string(i) + " ";
  const ComposedGame g = composed("1. e4 {short} e5 {" + long_comment + "} 2. Nf3 {\tOK\n} *\n");
  ASSERT_TRUE(g.ok) << g.problem;
  EXPECT_EQ(g.text.substr(0, g.text.find(">;")),
            "1. e4 e5\n* short\n* Cafe 0 Cafe 1\n* Cafe 2 Cafe 3\n");
  EXPECT_NE(g.text.find(">;@1 {short}\n>;@2 {Caf\xC3\xA9 0 Caf\xC3\xA9 1 "), std::string::npos)
      << g.text;
  EXPECT_NE(g.text.find("2. Nf3\n* OK\n"), std::string::npos) << g.text;
  std::size_t carried = 0;
  for (std::size_t at = 0; at < g.text.size(); at = g.text.find('\n', at) + 1) {
    const std::size_t end = g.text.find('\n', at);
    EXPECT_LE(end - at, 78u);
    carried += g.text.compare(at, 3, ">;+") == 0 ? 1 : 0;
  }
  EXPECT_GE(carried, 3u);

  std::string full;
  for (int n = 1; n <= 148; ++n)
    full += std::to_string(n) + (n % 2 ? ". Nf3 {c} Nf6 " : ". Ng1 Ng8 ");
  const ComposedGame capped = composed(full + "{last}");
  ASSERT_TRUE(capped.ok) << capped.problem;
  EXPECT_EQ(move_lines(capped.text).size(), 148u);
  EXPECT_EQ(capped.text.find("\n* "), std::string::npos) << "no room for a comment line";
  EXPECT_NE(capped.text.find(">;@1 {c}\n"), std::string::npos);
  EXPECT_NE(capped.text.find(">;@296 {last}\n"), std::string::npos);
}

// The lines of a game file that begin with `mark`.
std::vector<std::string> lines_with(const std::string& file, const std::string& mark) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t end = file.find('\n', at);
    if (file.compare(at, mark.size(), mark) == 0) lines.push_back(file.substr(at, end - at));
    at = end == std::string::npos ? file.size() : end + 1;
  }
  return lines;
}

// The panel shows what a reader wants: the comments' text without the commands that programs
// read, a variation's first moves; the movetext rides whole after the move it follows.
TEST(Compose, ShowsTheHumanTextAndCarriesTheMovetextAfterItsMove) {
  struct Case {
    const char* movetext;
    std::vector<std::string> shown;    // the * lines
    std::vector<std::string> carried;  // the >;@ records
  };
  const Case cases[] = {
      {"1. e4 {[%clk 0:02:25]} e5 {[%eval 0.23] [%clk 0:02:20]} *",
       {},
       {">;@1 {[%clk 0:02:25]}", ">;@2 {[%eval 0.23] [%clk 0:02:20]}"}},
      {"1. e4 {Best by test [%clk 0:02:25]} e5 *",
       {"* Best by test"},
       {">;@1 {Best by test [%clk 0:02:25]}"}},
      {"1. e4! e5?! $6 2. Nf3 !? *", {}, {">;@1!", ">;@2?! $6", ">;@3 !?"}},
      {"1. e4 e5 2. Nf3 (2. f4 exf4 {gambit} 3. Bc4 $1 (3. Nf3)) Nc6 *",
       {"* (2.f4 exf4 3.Bc4)"},
       {">;@3 (2. f4 exf4 {gambit} 3. Bc4 $1 (3. Nf3))"}},
      {"1. d4 (1. e4 e5 2. Nf3 Nc6 3. Bb5 a6) d5 *",
       {"* (1.e4 e5 2.Nf3"},
       {">;@1 (1. e4 e5 2. Nf3 Nc6 3. Bb5 a6)"}},
      {"{Start} 1. e4 e5 {After Black} *",
       {"* Start", "* After Black"},
       {">;@0 {Start}", ">;@2 {After Black}"}},
  };
  for (const Case& c : cases) {
    const ComposedGame g = composed(c.movetext);
    ASSERT_TRUE(g.ok) << c.movetext << ": " << g.problem;
    EXPECT_EQ(lines_with(g.text, "*"), c.shown) << c.movetext << "\n" << g.text;
    EXPECT_EQ(lines_with(g.text, ">;@"), c.carried) << c.movetext << "\n" << g.text;
    EXPECT_EQ(lines_with(g.text, ">;="), std::vector<std::string>{">;=*"}) << c.movetext;
  }
}

TEST(Compose, APartialGameEndsWithACommentSayingWhereAndWhy) {
  const std::string pgn = "[FEN \"4k3/1P6/8/8/8/8/8/3QK3 w - - 0 1\"]\n1. Kf2 Kf7 2. b8=Q Ke6 *";
  EXPECT_FALSE(composed(pgn).partial);
  const ComposedGame g = compose_game_file(game_of(pgn), true);
  EXPECT_FALSE(g.ok);
  ASSERT_TRUE(g.partial);
  EXPECT_EQ(g.problem, "2. b8=Q: a game file cannot hold a second queen");
  EXPECT_EQ(move_lines(g.text), std::vector<std::string>{"1. Kf2 Kf7"});
  EXPECT_NE(g.text.find("1. Kf2 Kf7\n* Stops before 2.\n* b8=Q: a game file\n"), std::string::npos)
      << g.text;
  EXPECT_NE(g.text.find(">;@2 {Stops before 2. b8=Q: a game file cannot hold a second queen}\n"
                        ">;=*\n"),
            std::string::npos)
      << g.text;
  EXPECT_EQ(g.half_moves, 2);

  // Stopped at White's first move, both kings stand still, as the replay will record.
  const ComposedGame first =
      compose_game_file(game_of("[FEN \"4k3/1P6/8/8/8/8/8/3QK3 w - - 0 1\"]\n1. b8=Q *"), true);
  ASSERT_TRUE(first.partial);
  EXPECT_EQ(first.entries, (std::vector<std::string>{" Ke1-e1  ", " Ke8-e8  "}));
}

TEST(Title, WhiteBlackAndYearInAtMost36Characters) {
  struct Case {
    const char* tags;
    const char* title;
  };
  const Case cases[] = {
      {"[White \"Tal\"][Black \"Botvinnik\"][Date \"1960.??.??\"]", "Tal - Botvinnik, 1960"},
      {"[White \"Kasparov, Garry\"][Black \"Topalov, Veselin\"][Date \"1999.01.20\"]",
       "Kasparov - Topalov, 1999"},
      {"[White \"Lasker, Emanuel\"][Black \"?\"][Date \"????.??.??\"]", "Lasker, Emanuel - ?"},
      {"[White \"Abcdefghijklmnopqrstuvwxyz\"][Black \"Zyxwvutsrqponmlkjihgfedcba\"][Date "
       "\"1900\"]",
       "Abcdefghijklm - Zyxwvutsrqponm, 1900"},
      {"[Event \"Reti study\"][Date \"1921\"]", "Reti study, 1921"},
      {"[Event \"Reti study 1921\"][Date \"1921\"]", "Reti study 1921"},
      {"[White \"Rotlewi\"][Black \"Rubinstein, Lodz 1907\"][Date \"1907\"]",
       "Rotlewi - Rubinstein, Lodz 1907"},
      {"[White \"A\"][Black \"B\"][GameTitle \" Opera  game \"]", "Opera game"},
      {"[Opening \"Sicilian\"][Variation \"dragon\"]", "Sicilian, dragon"},
      {"[White \"Nimzowitsch\"][Black \"S\xC3\xA4misch\"]", "Nimzowitsch - Samisch"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string title = game_title(game_of(std::string(c.tags) + "\n*"));
    EXPECT_EQ(title, c.title);
    EXPECT_LE(title.size(), 36u);
  }
}

TEST(AsciiText, DropsAccentsAndMarksWhatItCannotWrite) {
  EXPECT_EQ(ascii_text("Capablanca"), "Capablanca");
  EXPECT_EQ(ascii_text("R\xC3\xA9ti, \xC5\x81ukasz \xC3\x98rnulf"), "Reti, Lukasz Ornulf");
  EXPECT_EQ(ascii_text("\xD0\x9A\xD0\xB0 \xE2\x99\x94\ttab"), "?? ? tab");
}

TEST(GameFileBase, SevenCharactersNumberedWhenTheFileHoldsSeveralGames) {
  EXPECT_EQ(game_file_base("/tmp/Opera.pgn", 1, 1), "opera");
  EXPECT_EQ(game_file_base("dir/My Games!.pgn", 3, 12), "mygam03");
  EXPECT_EQ(game_file_base("eco.pgn", 2014, 2014), "eco2014");
  EXPECT_EQ(game_file_base("openings.pgn", 7, 120), "open007");
  EXPECT_EQ(game_file_base("-", 1, 1), "game");
  EXPECT_EQ(game_file_base("...pgn", 1, 2), "game01");
  // Seven digits leave no room for the stem, and number at most 9,999,999 games; the names of
  // those stay seven digits however many the file holds.
  EXPECT_EQ(game_file_base("eco.pgn", 12, 1'000'000), "0000012");
  EXPECT_EQ(game_file_base("eco.pgn", 9'999'999, 9'999'999), "9999999");
  EXPECT_EQ(game_file_base("eco.pgn", 12, 10'000'000), "0000012");
  EXPECT_EQ(game_file_base("eco.pgn", 10'000'000, 10'000'000), "");
  EXPECT_EQ(numbered_file_base("ecl", 7, 120), "ecl007");
}

TEST(GameFileBase, AStemOfOurOwnMustFitUncut) {
  const struct {
    const char* stem;
    int count;
    const char* problem;  // "" when it fits
  } cases[] = {
      {"ecl", 2014, ""},
      {"Big_2-x", 1, ""},
      {"ecol", 2014, "the numbers of 2014 games leave room for a stem of at most 3 characters"},
      {"e", 1'000'000, "the numbers of 1000000 games leave room for no stem"},
      {"abcdefgh", 1, "a stem has at most 7 characters"},
      {"a.b", 1, "a stem is made of letters, digits, _ and -"},
      {"eco 2", 2, "a stem is made of letters, digits, _ and -"},
  };
  for (const auto& c : cases) EXPECT_EQ(stem_problem(c.stem, c.count), c.problem) << c.stem;
}

// A game past the names seven digits give is refused, never given a longer name; the last
// that has a name is written under it.
TEST(ImportGame, RefusesAGamePastTheLastName) {
  boardvue::testing::ScratchDir dir;
  OutputFolder folder(dir.path().string());
  gfx_set_drawing(false);
  PgnGame game = game_of("[White \"A\"]\n1. e4 *\n");
  game.number = max_named_games + 1;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(import_game("big.pgn", game, 12'000'000, Arguments{}, folder));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "big.pgn: game 10000000 (A - ?): not written: one import names at most 9,999,999 "
            "games\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  game.number = max_named_games;
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(import_game("big.pgn", game, 12'000'000, Arguments{}, folder));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            (dir.path() / "9999999.chx").string() + ": 1 half-moves\n");
  EXPECT_EQ(dir.read("9999999.chx"), "1. e4\n>;[White \"A\"]\n>A - ?\n");
}

}  // namespace
}  // namespace boardvue::chxtool
