/*
 * Checks how the global board is laid out, filled with the start position and linked to the
 * officer slots. A square's index is 8 * file + rank - 1, with file a as 0, so the index climbs a
 * file before moving to the next one. init_board() comes first because place_start_position()
 * fills in the outer ranks and relies on the middle ones being empty already. draw_all_pieces() is
 * tried once for each of three setup states.
 */
#include "position/board.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "control/game_state.h"
#include "display/gfx.h"
#include "gamefile/setup_records.h"
#include "support/harness.h"

namespace boardvue {
namespace {

TEST(Board, InitBoardLaysOutAnEmptyBoard) {
  // Junk in the fields makes sure that the values checked below were written by init_board(), and
  // shows that the outline colour was not.
  for (Square& square : board) {
    square = {-1, -1, -1, 9, 7, 'Q', '$'};
  }
  init_board();
  struct Place {
    int square, x, y, shade;
  };
  // Square 35 is e4: x = 15 + 50 * 4 = 215 and y = 15 + 50 * (8 - 4) = 215.
  const Place places[] = {{0, 15, 365, 8},    {7, 15, 15, 10},    {8, 65, 365, 10},
                          {35, 215, 215, 10}, {56, 365, 365, 10}, {63, 365, 15, 8}};
  for (const Place& p : places) {
    SCOPED_TRACE(p.square);
    EXPECT_EQ(board[p.square].x, p.x);
    EXPECT_EQ(board[p.square].y, p.y);
    EXPECT_EQ(board[p.square].shade, p.shade);
  }
  int dark = 0;
  for (int s = 0; s < 64; ++s) {
    SCOPED_TRACE(s);
    const int file = s / 8, rank = s % 8 + 1;
    EXPECT_EQ(board[s].x, 15 + 50 * file);
    EXPECT_EQ(board[s].y, 15 + 50 * (8 - rank));
    EXPECT_EQ(board[s].shade, (file + rank - 1) % 2 == 0 ? 8 : 10);
    dark += board[s].shade == 8;
    EXPECT_EQ(board[s].piece, 'x');
    EXPECT_EQ(board[s].mark, ' ');
    EXPECT_EQ(board[s].piece_colour, 0);
    EXPECT_EQ(board[s].outline_colour, 7);  // left as it was
  }
  EXPECT_EQ(dark, 32);
}

TEST(Board, StartPositionFillsRanksOneTwoSevenAndEight) {
  init_board();
  board[20].outline_colour = 3;  // c5: ranks 3 to 6 stay as they were
  place_start_position();
  // One string per file, ranks 1 to 8.
  const char* files[8] = {"RPxxxxPR", "NPxxxxPN", "BPxxxxPB", "QPxxxxPQ",
                          "KPxxxxPK", "BPxxxxPB", "NPxxxxPN", "RPxxxxPR"};
  for (int s = 0; s < 64; ++s) {
    SCOPED_TRACE(s);
    const int rank = s % 8 + 1;
    EXPECT_EQ(board[s].piece, files[s / 8][rank - 1]);
    EXPECT_EQ(board[s].mark, ' ');
    if (rank <= 2) {
      EXPECT_EQ(board[s].piece_colour, 15);
      EXPECT_EQ(board[s].outline_colour, 0);
    } else if (rank >= 7) {
      EXPECT_EQ(board[s].piece_colour, 4);
      EXPECT_EQ(board[s].outline_colour, 15);
    } else {
      EXPECT_EQ(board[s].piece_colour, 0);
    }
  }
  EXPECT_EQ(board[20].outline_colour, 3);
}

TEST(Board, DrawAllPiecesSeedsTheSlotsOnlyWithoutASetupBlock) {
  testing::Session session;
  for (const char state : {'n', '$', 'y'}) {
    SCOPED_TRACE(std::string("setup_state ") + state);
    reset_game_state();
    ASSERT_NE(gfx_enter_graphics(), 0);
    // A pattern that no start position gives, so it is plain whether the slots were overwritten or
    // left alone.
    std::memcpy(officer_file, "axxxxxxxxxxd", sizeof officer_file);
    officer_square[0] = 3;
    setup_state = state;
    draw_all_pieces();
    if (state == 'n') {
      EXPECT_STREQ(officer_file, "ahbgfcahbgcf");
      EXPECT_STREQ(officer_rank, "111111888888");
      // Per side the slots hold two rooks, two knights and two bishops, the bishop on shade 10
      // first. That puts f1 (40) before c1 (16) for White, but c8 (23) before f8 (47) for Black.
      const std::int16_t start[12] = {0, 56, 8, 48, 40, 16, 7, 63, 15, 55, 23, 47};
      for (int k = 0; k < 12; ++k) EXPECT_EQ(officer_square[k], start[k]) << "slot " << k;
    } else {
      EXPECT_STREQ(officer_file, "axxxxxxxxxxd");
      EXPECT_STREQ(officer_rank, "000000000000");
      EXPECT_EQ(officer_square[0], 3);
    }
  }
}

}  // namespace
}  // namespace boardvue
