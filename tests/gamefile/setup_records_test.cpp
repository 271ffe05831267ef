/*
 * Loads files with a '$' block and checks the pieces its records place, the slots that remember
 * rooks, knights and bishops, and the errors that end a load. Expected positions are written as
 * square names and turned into board indices by square(). The last test also plays a move after
 * loading, because finding the moving piece depends on the slots the records filled.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gamefile/setup_records.h"
#include "load_fixture.h"
#include "position/board.h"
#include "replay/stepping.h"

namespace boardvue {
namespace {

// Numbers squares file by file: a1 is 0, a8 is 7, b1 is 8, and d4 is 8 * 3 + 3 = 27. The name
// needs a lower-case file letter and a rank from 1 to 8.
int square(const char* name) {
  return 8 * (name[0] - 'a') + (name[1] - '1');
}

struct Placed {
  const char* square;
  char piece;
  char side;  // 'W' or 'B'
};

class SetupRecordTest : public LoadTest {
 protected:
  // Every square holds exactly what `placed` says; all others are empty.
  static void expect_board(const std::vector<Placed>& placed) {
    for (int s = 0; s < 64; ++s) {
      const Placed* want = nullptr;
      for (const Placed& p : placed) {
        if (square(p.square) == s) want = &p;
      }
      SCOPED_TRACE(s);
      if (want == nullptr) {
        // Only the piece letter decides that a square is empty; its mark and colours are not
        // compared.
        EXPECT_EQ(board[s].piece, 'x');
        continue;
      }
      EXPECT_EQ(board[s].piece, want->piece);
      EXPECT_EQ(board[s].mark, '$');
      EXPECT_EQ(board[s].piece_colour, want->side == 'W' ? 15 : 4);
      EXPECT_EQ(board[s].outline_colour, want->side == 'W' ? 0 : 15);
    }
  }
};

TEST_F(SetupRecordTest, BlockOpensClosesAndPlacesPieces) {
  struct Case {
    const char* what;
    const char* content;
    char state;
    std::vector<Placed> placed;
    int line_count;
  };
  // The state ends as 'y' after a closing '$' line and stays '$' when the file ends inside the
  // block. Records are not stored as entries, so a file of records alone has line_count 2. The
  // literal split after \x1f keeps the following "d1" from being read as part of the hex escape.
  const Case cases[] = {
      {"empty block", "$\n$\n1. e4 e5\n", 'y', {}, 4},
      {"opening line is no record, a '$' line after the block is",
       "$WKe1\nbQd8\n$\n$WKe2\n",
       'y',
       {{"d8", 'Q', 'B'}, {"e2", 'K', 'W'}},
       2},
      {"insignificant characters are skipped",
       "$\nw-P-a2\nB N g8\nW\x11Q\x1f"
       "d1\nb,K.*e8\n",
       '$',
       {{"a2", 'P', 'W'}, {"g8", 'N', 'B'}, {"d1", 'Q', 'W'}, {"e8", 'K', 'B'}},
       2},
      {"a later record replaces the piece", "$\nWRa1\nBQa1\n$\n", 'y', {{"a1", 'Q', 'B'}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(load(c.content), "\f");
    EXPECT_EQ(game_loaded, 'y');
    EXPECT_EQ(setup_error, 'n');
    EXPECT_EQ(setup_state, c.state);
    EXPECT_EQ(line_count, c.line_count);
    expect_board(c.placed);
  }
}

TEST_F(SetupRecordTest, RejectedRecordEndsTheLoadWithItsMessage) {
  struct Case {
    const char* record;
    // Tells which part failed: 81 the side, 82 the piece, 83 the square. The side may be lower
    // case but the piece may not, so "w k e1" gets past the side and gives 82.
    int code;
    const char* shown;
  };
  const Case cases[] = {
      {"", 81, ""},
      {"XKe1", 81, "XKe1"},
      {"1. e4 e5", 81, "1 e4 e5"},  // a block never closed swallows the moves
      {"w k e1", 82, "w k e1"},
      {"* White", 82, "* White\n"},
      {"* White to play and win in three moves, says the book", 82,
       "* White to play and win in three move"},
      {"w.P.a9", 83, "wPa9"},
      {"WKi1", 83, "WKi1"},
      {"W           K e1", 83, "W           K e1"},  // only the first 15 characters count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    // 'k' answers the "Press any KEY" prompt and '~' must be left over. The title after the block
    // must stay unread, which the empty game_title confirms.
    const std::string output = load(std::string("$\n") + c.record + "\n$\n>Never\n", "k~");
    EXPECT_EQ(output, "\f$ Record ERROR: " + std::to_string(c.code) + " - This Record: " + c.shown +
                          " \nPress any KEY to terminate game");
    EXPECT_EQ(next_key_, '~');
    EXPECT_EQ(game_loaded, 'n');
    EXPECT_EQ(setup_error, 'y');
    EXPECT_EQ(error_code, c.code);
    EXPECT_EQ(line_count, 1);
    EXPECT_EQ(game_title[0], '\0');
  }
}

TEST_F(SetupRecordTest, RooksKnightsAndBishopsTakeTheirSlots) {
  load("$\nWRa1\nWRh1\nWRd4\nbNb8\nbNg8\nWBc1\nWBf1\nWBe3\nBBc8\nBBf8\nWQd1\nBPh7\nBQd4\n$\n");
  // Slots 0 to 5 are White's and 6 to 11 Black's, in pairs for rooks, knights and bishops; 'x' and
  // '0' mark a free one. The third rook, d4, has displaced h1 in slot 1. Bishops match square
  // colour: light f1 and c8 are in 4 and 10, dark e3 and f8 in 5 and 11, and c1, dark like e3, is
  // gone.
  EXPECT_STREQ(officer_file, "adxxfexxbgcf");
  EXPECT_STREQ(officer_rank, "140013008888");
  const std::pair<int, const char*> taken[] = {{0, "a1"}, {1, "d4"}, {4, "f1"},  {5, "e3"},
                                               {8, "b8"}, {9, "g8"}, {10, "c8"}, {11, "f8"}};
  for (const auto& [slot, name] : taken) {
    EXPECT_EQ(officer_square[slot], square(name)) << "slot " << slot;
  }
  EXPECT_EQ(board[square("d4")].piece, 'Q');  // the slot still names the rook's square
}

TEST_F(SetupRecordTest, UpperCaseFileLettersMoveLikeLowerCaseOnes) {
  for (const char* record : {"WRA1", "WRa1"}) {
    SCOPED_TRACE(record);
    load(std::string("$\n") + record + "\nBNG8\n$\n");
    EXPECT_EQ(officer_file[0], 'a');
    EXPECT_EQ(officer_file[8], 'g');
    side_to_move = 'W';
    comment_step = 'n';
    played_count = 1;
    played_top = 0;
    // The move names no origin, so play_move() has to find the rook itself; the expected text
    // shows it found a1, in lower case, for both spellings.
    std::snprintf(white_move_text, sizeof white_move_text, "Ra5");
    play_move();
    EXPECT_EQ(error_flag, 'n');
    EXPECT_STREQ(played_moves[1].text, " Ra1-a5  ");
    EXPECT_EQ(board[square("a5")].piece, 'R');
  }
}

}  // namespace
}  // namespace boardvue
