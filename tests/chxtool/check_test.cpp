/*
 * Runs chxtool check on small game files and compares its report and exit status with the expected
 * text. An error ends the replay of a file and makes the status 1, while a move that is only
 * illegal gives a warning and leaves it 0. Reports name the line of the file, counted from 1 with
 * titles, comments and setup records included.
 */
#include <gtest/gtest.h>

#include "tool.h"

namespace boardvue::chxtool::testing {
namespace {

// The report is joined to the file name with nothing between them, so it has to begin with the
// colon.
struct Case {
  const char* name;
  const char* game_file;
  const char* report;  // the line check prints, after the file name
};

// One game per family of codes, and the loader's setup records.
const Case failing[] = {
    {"alphabet", ">Opening\n1. e4 e5\n2. Nf3! Nc6\n",
     ":3: error 1: a character outside the move alphabet"},
    {"castling", "1. 0-0\n", ":1: error 14: castling onto an occupied rook's square"},
    {"knight", "1. e4 e5\n* no knight gets there\n2. Nd4\n",
     ":3: error 41: no knight can jump to the square"},
    {"rook", "1. a4 a5\n2. h4 h5\n3. Ra3 Ra6\n4. Rhh3 Rhh6\n5. Rd3\n",
     ":5: error 22: both rooks can make the move"},
    {"pawn", "1. e5\n", ":1: error 51: no white pawn can be pushed to the square"},
    {"promotion", "$\nWKe1\nWQd1\nWPb7\nBKe8\n$\n1. b8=Q\n",
     ":7: error 61: promotion to a second queen"},
    {"setup", "* placed pieces\n$\nWKe1\nXQd8\n$\n1. Ke2\n",
     ":4: error 81: a setup record with a bad side letter"},
};

// All files go through one run, so the test also shows that a failing file does not keep the later
// ones from being checked. Arguments and expected lines grow together because the reports must
// come in argument order.
TEST(Check, NamesTheLineAndTheCodeWhereTheReplayStops) {
  ScratchDir dir;
  std::vector<std::string> args = {"check"};
  std::string expected;
  for (const Case& c : failing) {
    // Cuts the name to eight characters: promotion becomes promotio.chx, the others stay whole.
    const std::string file = std::string(c.name).substr(0, 8) + ".chx";
    dir.write(file, c.game_file);
    args.push_back(file);
    expected += file + c.report + "\n";
  }
  dir.write("good.chx", "1. e4 e5\n2. Nf3\n");
  args.push_back("good.chx");
  args.push_back("missing.chx");
  // Two moves by White and one by Black make 3 half-moves. The unreadable file is reported on
  // standard output among the others.
  expected += "good.chx: ok, 3 half-moves\nmissing.chx: error: cannot read the file\n";
  const auto r = chxtool(args, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, expected);
}

// The decoder plays these moves although chess does not allow them.
TEST(Check, WarnsOfMovesTheReplayPlaysAgainstTheRules) {
  // Each last line breaks one rule. In the castling game the bishop on a6 looks through the empty
  // e2 to f1, which the king has to cross; in the pinned game the bishop on b4 holds the knight on
  // d2 before the king.
  const Case illegal[] = {
      {"pinned", "1. d4 e6\n2. Nd2 Bb4\n3. Nb3 Nf6\n",
       ":3: warning: White's Nd2-b3 is not legal: a pinned piece moved"},
      {"check", "1. e4 f6\n2. Qh5 Nc6\n",
       ":2: warning: Black's Nb8-c6 is not legal: it leaves the king in check"},
      {"castling", "1. e4 b6\n2. Nf3 Ba6\n3. Bc4 Bxc4\n4. Nc3 Ba6\n5. 0-0 Nf6\n",
       ":5: warning: White's 0-0 is not legal: castling through check"},
      {"bishop", "1. Bc4 e5\n",
       ":1: warning: White's Bf1-c4 is not legal: the piece cannot move there"},
  };
  ScratchDir dir;
  for (const Case& c : illegal) {
    const std::string file = std::string(c.name) + ".chx";
    dir.write(file, c.game_file);
    const auto r = chxtool({"check", file}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string warning = file + c.report + "\n";
    // Searching backwards from position 0 matches only at the start, so the warning has to come
    // first; the ok line may follow with any count.
    EXPECT_EQ(r.out.rfind(warning, 0), 0u) << r.out;
    EXPECT_NE(r.out.find(file + ": ok, "), std::string::npos) << r.out;
  }
}

// The file's line numbers are read only once a report needs them; a title, a comment and
// setup records move them away from the game's own line count.
TEST(Check, AWarningAndAnErrorInOneFileNameTheirLinesOfTheFile) {
  ScratchDir dir;
  dir.write("both.chx", ">Title\n* a comment\n1. Bc4 e5\n2. e5\n");
  dir.write("setup.chx", "$\nWKe1\nWBf1\nBKe8\n$\n1. Bc4 Kd7\n2. Ke2 Kc6\n");
  dir.write("good.chx", "1. e4 e5\n");
  // good.chx comes after a file with reports and again after one with a setup, so anything carried
  // over from one file to the next would show.
  const auto r = chxtool({"check", "both.chx", "good.chx", "setup.chx", "good.chx"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "both.chx:3: warning: White's Bf1-c4 is not legal: the piece cannot move there\n"
            "both.chx:4: error 51: no white pawn can be pushed to the square\n"
            "good.chx: ok, 2 half-moves\n"
            "setup.chx: ok, 4 half-moves\n"
            "good.chx: ok, 2 half-moves\n");
}

TEST(Check, AGameThatBlackBeginsOrWhiteEndsHasNoNullMoveWarning) {
  ScratchDir dir;
  // "40. K" only passes the turn to Black and "1-0" only ends the game. Neither counts, which
  // leaves Kd7, e4, Kc6 and Kd2 as the 4 half-moves.
  dir.write("black.chx", "$\nWKe1\nWPe2\nBKe8\n$\n40. K Kd7\n41. e4 Kc6\n42. Kd2 1-0\n");
  const auto r = chxtool({"check", "black.chx"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "black.chx: ok, 4 half-moves\n");
}

}  // namespace
}  // namespace boardvue::chxtool::testing
