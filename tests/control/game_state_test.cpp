/*
 * Checks that the two resets restore the global variables that carry a game and its replay. Each
 * test clears the text screen, spoils the variables, runs one reset and compares. A variable that
 * the reset leaves out shows up by its spoiled value, and the screen cells tell whether the reset
 * drew anything.
 */
#include "control/game_state.h"

#include <gtest/gtest.h>

#include <cstring>

#include "display/gfx.h"
#include "gamefile/loader.h"
#include "gamefile/setup_records.h"
#include "platform/framebuffer.h"
#include "position/board.h"
#include "position/decoder.h"
#include "replay/diagnostics.h"
#include "replay/key_loop.h"
#include "replay/stepping.h"
#include "support/harness.h"

namespace boardvue {
namespace {

// Every game and replay variable as a failed replay with diagnostics on might leave it.
void spoil_the_state() {
  side_to_move = 'B';
  comment_step = 'n';
  mover_colour = 4;
  // Ten bytes are the nine characters of the title and its closing null.
  std::memcpy(game_title, "Old title", 10);
  panel_scroll_line = 3;
  stop_on_error = 'n';
  replay_stop = 'Y';
  error_flag = 'y';
  diagnostics_on = 'y';
  setup_state = 'y';
  redo_mode = 'y';
  at_end = 'y';
  setup_error = 'y';
  highlight_colour = 12;
  played_count = 7;
  line_count = 40;
  panel_first_line = 5;
  current_line = 9;
  // Each literal has twelve characters and a null, so copying a whole array stays within it only
  // while the array is no longer than 13 bytes.
  std::memcpy(officer_file, "ahbgfcahbgcf", sizeof officer_file);
  std::memcpy(officer_rank, "123456781234", sizeof officer_rank);
  for (Square& square : board) square.piece = 'Q';
  // The full reset leaves this and played_top alone: its test expects 55 and 6 to survive.
  error_code = 55;
  played_top = 6;
}

TEST(GameState, ResetReturnsEveryVariableToItsStartAndWritesNothing) {
  testing::Session session;
  ASSERT_NE(gfx_enter_graphics(), 0);
  platform::framebuffer().clear();
  spoil_the_state();
  reset_game_state();
  EXPECT_EQ(side_to_move, 'W');
  EXPECT_EQ(comment_step, 'y');
  EXPECT_EQ(mover_colour, 15);
  EXPECT_STREQ(game_title, "");
  EXPECT_EQ(panel_scroll_line, 10);
  EXPECT_EQ(stop_on_error, 'y');
  EXPECT_EQ(replay_stop, 'n');
  EXPECT_EQ(error_flag, 'n');
  EXPECT_EQ(diagnostics_on, 'n');
  EXPECT_EQ(setup_state, 'n');
  EXPECT_EQ(redo_mode, 'n');
  EXPECT_EQ(at_end, 'n');
  EXPECT_EQ(setup_error, 'n');
  EXPECT_EQ(highlight_colour, 14);
  EXPECT_EQ(played_count, 0);
  EXPECT_EQ(line_count, 0);
  EXPECT_EQ(panel_first_line, 0);
  EXPECT_EQ(current_line, 0);
  EXPECT_STREQ(officer_file, "xxxxxxxxxxxx");
  EXPECT_STREQ(officer_rank, "000000000000");
  for (const Square& square : board) EXPECT_EQ(square.piece, 'x');
  // Their users set these before reading them.
  EXPECT_EQ(error_code, 55);
  EXPECT_EQ(played_top, 6);
  // The first written cell ends the test, so a redraw gives one failure, not one per cell.
  for (int row = 1; row <= platform::text_rows; ++row) {
    for (int column = 1; column <= platform::text_columns; ++column)
      ASSERT_FALSE(platform::framebuffer().cell(row, column).written) << row << "," << column;
  }
}

TEST(GameState, SideToMoveResetRedrawsTheLabel) {
  testing::Session session;
  ASSERT_NE(gfx_enter_graphics(), 0);
  platform::framebuffer().clear();
  spoil_the_state();
  reset_side_to_move();
  EXPECT_EQ(side_to_move, 'W');
  EXPECT_EQ(comment_step, 'y');
  EXPECT_EQ(mover_colour, 15);
  EXPECT_EQ(highlight_colour, 12);  // nothing beyond the side to move
  // Thirteen characters, so the label covers columns 60 to 72 of row 26; the blanks at both ends
  // are compared too, colour included.
  const char label[] = " WHITEs Move ";
  for (int k = 0; label[k] != '\0'; ++k) {
    EXPECT_EQ(platform::framebuffer().cell(26, 60 + k).character, label[k]) << k;
    EXPECT_EQ(platform::framebuffer().cell(26, 60 + k).colour, 15) << k;
  }
}

}  // namespace
}  // namespace boardvue
