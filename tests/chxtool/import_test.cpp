#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "chxtool/import.h"
#include "chxtool/replay.h"
#include "display/gfx.h"
#include "support/harness.h"

namespace boardvue::chxtool {

using namespace boardvue::pgn;
namespace {

// Reports a wrong count with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The empty game keeps front() from being called on an empty list.
PgnGame game_of(const std::string& text) {
  const auto games = read_pgn(text);
  EXPECT_EQ(games.size(), 1u) << text;
  return games.empty() ? PgnGame{} : games.front();
}

// For PGN text with exactly one game; partial output is left at its default, and a test that wants
// it calls compose_game_file itself.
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
    // A last line without a newline is still taken: substr then runs to the end of the text, and
    // start moves to the size to end the loop.
    start = end == std::string::npos ? file.size() : end + 1;
    // The first $ opens the setup block and the second closes it. Both marker lines are skipped by
    // the test below, whichever way the flag has just turned.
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
  ASSERT_TRUE(g.ok) << g.problem.text();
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
    ASSERT_TRUE(g.ok) << c.pgn << ": " << g.problem.text();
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
    EXPECT_NE(g.problem.text().find(c.problem), std::string::npos)
        << c.pgn << ": " << g.problem.text();
  }
}

// What a listing takes from compose_game_moves, which makes no file, is what
// compose_game_file finds: played, refused or stopped at the same move.
TEST(Compose, TheMovesAloneFindWhatTheWholeFileFinds) {
  std::string long_game;
  for (int n = 1; n <= 150; ++n)
    long_game += std::to_string(n) + (n % 2 ? ". Nf3 Nf6 " : ". Ng1 Ng8 ");
  const std::string games[] = {
      "[White \"Morphy\"]\n{Before} 1. e4 {after} e5 (1... c5 2. Nf3) 2. Nf3 Nc6 3. Bb5 a6 4. O-O "
      "1-0",
      "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n40... Kd7 41. e4 Kc6 1-0",
      "[FEN \"4k3/1P6/8/8/8/8/8/3QK3 w - - 0 1\"]\n1. b8=Q",
      "[FEN \"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1\"]\n1. exd6",
      "[SetUp \"1\"]\n*",
      "1. e4 e5 2. Ke3",
      "1. e4 {open",
      "1. f4 e5 2. g4 Qh4#",
      long_game,
  };
  for (const std::string& text : games) {
    const PgnGame game = game_of(text);
    const ComposedGame whole = compose_game_file(game);
    const ComposedGame moves = compose_game_moves(game);
    EXPECT_EQ(moves.ok, whole.ok) << text;
    EXPECT_EQ(moves.problem.text(), whole.problem.text()) << text;
    EXPECT_EQ(moves.half_moves, whole.half_moves) << text;
    EXPECT_TRUE(moves.text.empty()) << text;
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
  EXPECT_EQ(g.problem.text(), "149. Nf3: a game file cannot hold more than 148 move lines");
  const ComposedGame fits = composed(moves.substr(0, moves.find("149.")));
  ASSERT_TRUE(fits.ok) << fits.problem.text();
  EXPECT_EQ(move_lines(fits.text).size(), 148u);
}

TEST(Compose, AGameThatBlackBeginsStartsWithWhitesKingStandingStill) {
  const ComposedGame g =
      composed("[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n40... Kd7 41. e4 Kc6 0-1\n");
  ASSERT_TRUE(g.ok) << g.problem.text();
  EXPECT_EQ(g.text,
            "$\nWKe1\nWPe2\nBKe8\n$\n"
            "40. K Kd7\n41. e4 Kc6\n* 0-1\n>;[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n>;=0-1\n"
            // No title: an empty one, so that no carried line is taken for it.
            ">\n");
  EXPECT_EQ(g.entries.front(), " Ke1-e1  ");
  EXPECT_EQ(g.half_moves, 3);
}

TEST(Compose, TheNormalStartGivenAsFenNeedsNoSetupBlock) {
  const ComposedGame g = composed(
      "[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n1. e4\n");
  ASSERT_TRUE(g.ok) << g.problem.text();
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
    ASSERT_TRUE(g.ok) << g.problem.text();
    EXPECT_EQ(move_lines(g.text), std::vector<std::string>{c.line});
  }
}

TEST(Compose, CommentsAreWrappedAndLimited) {
  std::string comment;
  for (int i = 0; i < 40; ++i) comment += "word" + std::to_string(i) + " ";
  const ComposedGame g = composed("{" + comment + "} {Averyveryverylongwordthatiscut}\n1. e4\n");
  ASSERT_TRUE(g.ok) << g.problem.text();
  EXPECT_EQ(g.text.rfind("* word0 word1 word2\n* word3 word4 word5\n", 0), 0u) << g.text;
  std::size_t comment_lines = 0;
  for (std::size_t at = 0; at < g.text.size(); at = g.text.find('\n', at) + 1) {
    comment_lines += g.text[at] == '*' ? 1 : 0;
  }
  EXPECT_EQ(comment_lines, 8u);
  const ComposedGame cut = composed("{Averyveryverylongwordthatiscut}\n1. e4\n");
  EXPECT_EQ(cut.text,
            "* Averyveryverylong\n* wordthatiscut\n1. e4\n>;@0 {Averyveryverylongwordthatiscut}\n"
            ">;=\n>\n");
}

// A comment shows in the panel after its move pair, in two lines at most; the full text
// rides in carried lines of 78 bytes at most after the move it follows, and comments give way
// to moves at the cap.
TEST(Compose, CommentsAfterMovesShowAfterTheirPairAndRideWholeInCarriedLines) {
  std::string long_comment;
  for (int i = 0; i < 30; ++i) long_comment += "Caf\xC3\xA9 " + std::to_string(i) + " ";
  const ComposedGame g = composed("1. e4 {short} e5 {" + long_comment + "} 2. Nf3 {\tOK\n} *\n");
  ASSERT_TRUE(g.ok) << g.problem.text();
  EXPECT_EQ(g.text.substr(0, g.text.find(">;")),
            "1. e4 e5\n* short\n* Cafe 0 Cafe 1\n* Cafe 2 Cafe 3\n2. Nf3\n* OK\n");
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
  ASSERT_TRUE(capped.ok) << capped.problem.text();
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
    ASSERT_TRUE(g.ok) << c.movetext << ": " << g.problem.text();
    EXPECT_EQ(lines_with(g.text, "*"), c.shown) << c.movetext << "\n" << g.text;
    EXPECT_EQ(lines_with(g.text, ">;@"), c.carried) << c.movetext << "\n" << g.text;
    EXPECT_EQ(lines_with(g.text, ">;="), std::vector<std::string>{">;=*"}) << c.movetext;
  }
}

TEST(Compose, APartialGameEndsWithACommentSayingWhereAndWhy) {
  const std::string pgn =
      "[FEN \"4k3/1P6/8/8/8/8/8/3QK3 w - - 0 1\"]\n[Result \"1-0\"]\n1. Kf2 Kf7 2. b8=Q Ke6 1-0";
  EXPECT_FALSE(composed(pgn).partial);
  const ComposedGame g = compose_game_file(game_of(pgn), true);
  EXPECT_FALSE(g.ok);
  ASSERT_TRUE(g.partial);
  EXPECT_EQ(g.problem.text(), "2. b8=Q: a game file cannot hold a second queen");
  EXPECT_EQ(move_lines(g.text), std::vector<std::string>{"1. Kf2 Kf7"});
  // The reason whole, in as many panel lines as it takes.
  EXPECT_NE(g.text.find("1. Kf2 Kf7\n* Stops before 2.\n* b8=Q: a game file\n* cannot hold a\n"
                        "* second queen\n>"),
            std::string::npos)
      << g.text;
  EXPECT_NE(g.text.find(">;[Result \"*\"]\n"), std::string::npos) << "no result yet";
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

// Where the comments of a long game fill the file's lines, why it stops is still said whole:
// its lines are kept first, and the file still replays every line.
TEST(Compose, APartialGameSaysWhyWholeBeforeOtherCommentsTakeTheRoom) {
  const struct {
    int pairs;             // knight moves out and back, each White move with a comment
    std::size_t comments;  // the lines left to them
  } cases[] = {{4, 4}, {140, 6}, {145, 1}, {146, 0}};
  for (const auto& c : cases) {
    std::string moves;
    for (int n = 1; n <= c.pairs; ++n) {
      moves += std::to_string(n) + ". " + (n % 2 == 1 ? "Nf3 {a note} Nf6 " : "Ng1 {a note} Ng8 ");
    }
    moves += std::to_string(c.pairs + 1) + ". Ke3 *";
    const ComposedGame g = compose_game_file(game_of(moves), true);
    ASSERT_TRUE(g.partial) << c.pairs << ": " << g.problem.text();
    const std::string why = std::to_string(c.pairs + 1) + ". Ke3: illegal move";
    const std::vector<std::string> shown = lines_with(g.text, "* ");
    ASSERT_GE(shown.size(), 2u) << c.pairs << "\n" << g.text;
    std::string said = shown[shown.size() - 2].substr(2) + " " + shown.back().substr(2);
    EXPECT_EQ(said, "Stops before " + why) << c.pairs;
    EXPECT_EQ(shown.size() - 2, c.comments) << c.pairs;
    EXPECT_LE(move_lines(g.text).size() + shown.size(), 148u) << c.pairs;
    // The stop follows the last move line.
    EXPECT_NE(g.text.find("\n" + shown[shown.size() - 2] + "\n" + shown.back() + "\n>"),
              std::string::npos)
        << c.pairs;
    ReplayOptions options;
    options.boards = false;
    options.text = &g.text;
    gfx_set_drawing(false);
    const Replay r = replay_game_file("long.chx", options);
    gfx_set_drawing(true);
    EXPECT_EQ(r.status, Replay::Status::ok) << c.pairs;
    EXPECT_EQ(r.lines_lost, 0) << c.pairs;
  }
}

// First names go only when the title would be too long: Kasparov and Topalov in full with the year
// need 40 characters, while "Lasker, Emanuel - ?" fits. Surnames that are still too long are cut,
// here to 13 and 14 letters, which with the dash and the year make 36. The year is left out when
// it is unknown or already in the text, and GameTitle goes before the players.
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

// Whatever comes in, what goes out is printable ASCII, and a '?' only where the input had one.
TEST(AsciiText, WritesTheNearestAsciiAndLeavesOutWhatHasNone) {
  const struct {
    const char* utf8;
    const char* ascii;
  } cases[] = {
      {"Capablanca? 1/2", "Capablanca? 1/2"},
      {"R\xC3\xA9ti, \xC5\x81ukasz \xC3\x98rnulf", "Reti, Lukasz Ornulf"},
      {"Stra\xC3\x9F"
       "e, \xC3\xA6 \xC3\x86 \xC5\x93 \xC5\x92",
       "Strasse, ae AE oe OE"},
      {"\xC3\xBEing \xC3\x9E \xC3\xB0 \xC4\x91 \xC4\xA7 \xC4\xB3 \xC4\xB2", "thing TH d d h ij IJ"},
      {"\xC5\x89 \xC5\xBF \xC3\x97 \xC3\xB7 \xC4\xB8 \xC3\xBF \xC5\xB8", "'n s x / k y Y"},
      {"\xC3\x80\xC3\x81\xC3\x82\xC3\x83\xC3\x84\xC3\x85\xC3\x87\xC3\x91\xC3\x9D", "AAAAAACNY"},
      {"\xC3\xA0\xC3\xA8\xC3\xAC\xC3\xB2\xC3\xB9\xC3\xB1\xC3\xA7\xC3\xBD", "aeiouncy"},
      {"\xC4\x8C\xC4\x8D\xC5\xA0\xC5\xA1\xC5\xBD\xC5\xBE\xC4\x9E\xC4\x9F\xC4\xB0\xC4\xB1",
       "CcSsZzGgIi"},
      {"\xC5\x90\xC5\x91\xC5\xB0\xC5\xB1\xC4\x84\xC4\x85\xC4\x98\xC4\x99\xC5\xAE\xC5\xAF",
       "OoUuAaEeUu"},
      {"\xC8\x98tefan \xC8\x9Airiac", "Stefan Tiriac"},
      {"a\xC2\xA0"
       "b \xC2\xAB"
       "c\xC2\xBB \xE2\x80\x9C"
       "d\xE2\x80\x9D \xE2\x80\x9E"
       "e",
       "a b \"c\" \"d\" \"e"},
      {"\xE2\x80\x98"
       "f\xE2\x80\x99 \xE2\x80\x9A"
       "g",
       "'f' 'g"},
      {"1\xE2\x80\x93"
       "0 \xE2\x80\x94 x\xE2\x80\xA6 \xC2\xB7 \xE2\x80\xA2",
       "1-0 - x... . *"},
      {"\xC2\xBD-\xC2\xBD \xC2\xB1 \xE2\x88\x93 \xE2\xA9\xB2 \xE2\xA9\xB1",
       "1/2-1/2 +/- -/+ += =+"},
      {"1.\xE2\x99\x98"
       "f3 \xE2\x99\x9E"
       "c6 \xE2\x99\x94\xE2\x99\x95\xE2\x99\x96\xE2\x99\x97"
       "\xE2\x99\x99",
       "1.Nf3 Nc6 KQRBP"},
      // Inverted marks have no ASCII of their own: the sentence reads as ASCII would write it.
      {"\xC2\xBFQu\xC3\xA9? \xC2\xA1"
       "Ol\xC3\xA9!",
       "Que? Ole!"},
      // No nearest ASCII: left out.
      {"\xD0\x9A\xD0\xB0 \xE2\x99\xA5\ttab \xE4\xB8\xAD|\xF0\x9F\x98\x80|", "  tab ||"},
      {"soft\xC2\xAD"
       "hyphen, zero\xE2\x80\x8Bwidth",
       "softhyphen, zerowidth"},
      // Not UTF-8: a stray continuation, a cut sequence, an overlong form, a surrogate, a
      // Latin-1 byte; what follows each is read again.
      {"a\x80"
       "b",
       "ab"},
      {"a\xC3", "a"},
      {"a\xE2\x80"
       "b",
       "ab"},
      {"a\xC0\xAF"
       "b\xE0\x80\xAF"
       "c",
       "abc"},
      {"a\xED\xA0\x80"
       "b",
       "ab"},
      {"R\xE9ti \xC3\xA9", "Rti e"},
      {"\xF4\x90\x80\x80|\xF8\x88\x80\x80\x80|\xFF", "||"},
  };
  for (const auto& c : cases) {
    const std::string ascii = ascii_text(c.utf8);
    EXPECT_EQ(ascii, c.ascii) << c.utf8;
    for (char ch : ascii) EXPECT_TRUE(ch >= ' ' && ch < 0x7f) << c.utf8;
  }
}

// Every character of U+0080 to U+FFFF, alone: printable ASCII, and never a '?'.
TEST(AsciiText, NoCharacterBecomesAQuestionMark) {
  for (char32_t code = 0x80; code <= 0xffff; ++code) {
    if (code >= 0xd800 && code <= 0xdfff) continue;
    std::string utf8;
    if (code < 0x800) {
      utf8 = {static_cast<char>(0xc0 | code >> 6), static_cast<char>(0x80 | (code & 0x3f))};
    } else {
      utf8 = {static_cast<char>(0xe0 | code >> 12), static_cast<char>(0x80 | (code >> 6 & 0x3f)),
              static_cast<char>(0x80 | (code & 0x3f))};
    }
    const std::string ascii = ascii_text(utf8);
    const bool plain = std::all_of(ascii.begin(), ascii.end(),
                                   [](char ch) { return ch >= ' ' && ch < 0x7f && ch != '?'; });
    ASSERT_TRUE(plain) << std::hex << static_cast<unsigned>(code) << ": " << ascii;
    // Latin-1's letters and Latin Extended-A's all have a letter of their own.
    if (code >= 0xc0 && code <= 0x17f && code != 0xd7 && code != 0xf7) {
      ASSERT_FALSE(ascii.empty()) << std::hex << static_cast<unsigned>(code);
      ASSERT_TRUE(std::isalpha(static_cast<unsigned char>(ascii.back())))
          << std::hex << static_cast<unsigned>(code) << ": " << ascii;
    }
  }
}

TEST(GameFileBase, SevenCharactersNumberedWhenTheFileHoldsSeveralGames) {
  const struct {
    const char* pgn;
    int number, count;
    const char* base;
  } cases[] = {
      {"/tmp/Opera.pgn", 1, 1, "opera"},
      {"dir/My Games!.pgn", 3, 12, "mygam03"},
      {"eco.pgn", 2014, 2014, "eco2014"},
      {"openings.pgn", 7, 120, "open007"},
      {"-", 1, 1, "game"},
      {"...pgn", 1, 2, "game01"},
      {"lichess_a.pgn", 3, 3, "liche03"},
      {"lichess_a.pgn", 31, 31, "liche31"},
      // A game sent on past the count's digits takes a digit more from the stem.
      {"lichess_a.pgn", 99, 99, "liche99"},
      {"lichess_a.pgn", 100, 99, "lich100"},
      {"lichess_a.pgn", 4, 3, "liche04"},
      {"lichess_a.pgn", 12345, 31, "li12345"},
      {"eco.pgn", 10000, 2014, "ec10000"},
      // A single game is its stem alone, cut to seven; sent on, it is numbered as a second
      // game would be.
      {"lichess_a.pgn", 1, 1, "lichess"},
      {"lichess_a.pgn", 2, 1, "liche02"},
      {"lichess_a.pgn", 100, 1, "lich100"},
      {"ab.pgn", 2, 1, "ab02"},
      // Seven digits leave no room for the stem, and number at most 9,999,999 games; the
      // names of those stay seven digits however many the file holds.
      {"eco.pgn", 12, 1'000'000, "0000012"},
      {"eco.pgn", 9'999'999, 9'999'999, "9999999"},
      {"eco.pgn", 12, 10'000'000, "0000012"},
      {"eco.pgn", 10'000'000, 10'000'000, ""},
      {"eco.pgn", 10'000'000, 2, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(game_file_base(c.pgn, c.number, c.count), c.base)
        << c.pgn << " " << c.number << "/" << c.count;
  }
  EXPECT_EQ(numbered_file_base("ecl", 7, 120), "ecl007");
}

// A stem of our own is cut by the numbers as a file's would be; only one that no name could
// show whole, or that holds what a name cannot, is refused.
TEST(GameFileBase, AStemOfOurOwnIsRefusedOnlyWhenItCannotWork) {
  const struct {
    const char* stem;
    const char* problem;  // "" when it can be used
  } cases[] = {
      {"ecl", ""},
      {"Big_2-x", ""},
      {"ecology", ""},
      {"abcdefgh", "a stem has at most 7 characters"},
      {"", "a stem is made of letters, digits, _ and -"},
      {"a.b", "a stem is made of letters, digits, _ and -"},
      {"eco 2", "a stem is made of letters, digits, _ and -"},
  };
  for (const auto& c : cases) EXPECT_EQ(stem_problem(c.stem), c.problem) << c.stem;
}

// A game past the names seven digits give is refused, never given a longer name; the last
// that has a name is written under it.
TEST(ImportGame, RefusesAGamePastTheLastName) {
  boardvue::testing::ScratchDir dir;
  GameNames names(dir.path().string(), "big", 12'000'000);
  gfx_set_drawing(false);
  PgnGame game = game_of("[White \"A\"]\n1. e4 *\n");
  game.number = max_named_games + 1;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(import_game("big.pgn", game, Arguments{}, names), Imported::refused);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "big.pgn: game 10000000 (A - ?): not written: one import names at most 9,999,999 "
            "games\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  game.number = max_named_games;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(import_game("big.pgn", game, Arguments{}, names), Imported::written);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            (dir.path() / "9999999.chx").string() + ": 1 half-moves\n");
  EXPECT_EQ(dir.read("9999999.chx"), "1. e4\n>;[White \"A\"]\n>;=*\n>A - ?\n");
}

// A name another program takes after the folder was read, before the game file is put in
// place: it is never replaced, and the game goes through the rule again.
TEST(ImportGame, ANameTakenWhileTheImportRunsIsKept) {
  gfx_set_drawing(false);
  PgnGame game = game_of("[White \"A\"]\n1. e4 *\n");
  game.number = 1;
  const std::string text = compose_game_file(game).text;
  Arguments force;
  force.force = true;
  const struct {
    const char* made;  // at race01.chx while the game is written; "": the game's own file
    Arguments args;
    Imported imported;
    const char* name;  // that the import then names
    const char* said;
  } cases[] = {
      {"another\n", Arguments{}, Imported::written, "race02.chx", "1 half-moves"},
      {"", Arguments{}, Imported::already_there, "race01.chx", "already there"},
      {"", force, Imported::written, "race01.chx", "1 half-moves"},
  };
  for (const auto& c : cases) {
    boardvue::testing::ScratchDir dir;
    GameNames names(dir.path().string(), "race", 2);
    const std::string made = *c.made ? c.made : text;
    dir.write("race01.chx", made);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(import_game("race.pgn", game, c.args, names), c.imported) << c.made;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              (dir.path() / c.name).string() + ": " + c.said + "\n");
    EXPECT_EQ(dir.read("race01.chx"), made);
    EXPECT_EQ(dir.read(c.name), c.imported == Imported::written ? text : made);
  }
}

}  // namespace
}  // namespace boardvue::chxtool
