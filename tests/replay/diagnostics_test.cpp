/*
 * Sets the shared state that the diagnostics read, hands a key code to show_diagnostic and checks
 * the line in message_buffer and the cells of row 30. Formatting and writing are separate steps: a
 * key with a line of its own formats it even while diagnostics are off, but the row is written
 * only while diagnostics_on is 'y'. The fixture resets the game state, enters graphics mode and
 * clears the screen before each test.
 */
#include "replay/diagnostics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "control/game_state.h"
#include "control/main_menu.h"
#include "display/gfx.h"
#include "gamefile/export.h"
#include "gamefile/loader.h"
#include "platform/framebuffer.h"
#include "position/board.h"
#include "position/decoder.h"
#include "position/pawns.h"
#include "replay/key_loop.h"
#include "replay/stepping.h"
#include "support/harness.h"

namespace boardvue {
namespace {

constexpr signed char ctrl_home = 119, alt_1 = 120, ctrl_end = 117, alt_2 = 121, alt_3 = 122,
                      alt_4 = 123, alt_5 = 124, alt_6 = 125, alt_7 = 126, alt_8 = 127;
// Alt-9 has the code 128, one more than a signed char holds, and so appears as -128.
constexpr signed char down_arrow = 80, alt_9 = -128;

// Cuts the text to size - 1 characters and terminates it.
void set_text(char* target, std::size_t size, const char* text) {
  std::snprintf(target, size, "%s", text);
}

// move_text and long_move as the decoder leaves them: blank-padded to 21 characters.
void set_move_texts(const char* move, const char* long_form) {
  std::snprintf(move_text, sizeof move_text, "%-21s", move);
  set_text(long_move, sizeof long_move, long_form);
}

class DiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_game_state();
    // A fatal failure in SetUp keeps the test body from running, so no test draws without graphics
    // mode.
    ASSERT_EQ(gfx_enter_graphics(), 1);
    gfx_set_text_colour(15);
    platform::framebuffer().clear();
    message_buffer[0] = '\0';
  }

  // show_diagnostic takes no argument and reads the key from last_extended_key, so that has to be
  // set first.
  void press(signed char key) {
    last_extended_key = key;
    show_diagnostic();
  }

  // The cells of row 30 written so far, from column 10 up to the first unwritten one.
  static std::string row_30() {
    // Text that began too far to the left would show up here, as the loop below starts at column
    // 10.
    EXPECT_FALSE(platform::framebuffer().cell(30, 9).written);
    std::string text;
    for (int column = 10; column <= platform::text_columns; ++column) {
      const auto& cell = platform::framebuffer().cell(30, column);
      if (!cell.written) break;
      text += static_cast<char>(cell.character);
    }
    return text;
  }

  testing::Session session_;
};

TEST_F(DiagnosticsTest, FormatsTheLineOfEachKey) {
  struct Case {
    signed char key;
    void (*set)();
    std::string line;
  };
  const std::string move = " Pe2-e4              ";
  // The order of the cases matters, because the state is not reset between them. The alt_8 case
  // sets only capture_to and takes the rest of its line, from 54 to 28, from the alt_7 case before
  // it.
  const Case cases[] = {
      {ctrl_home,
       [] {
         text_index = 7;
         chosen_slot = 3;
       },
       " Key-119: 7 3 "},
      {alt_2,
       [] {
         // Squares of the normal start in slot order, file times 8 plus rank less 1: h1 is 7 * 8 +
         // 0 = 56. The light-squared bishop comes first on both sides, so f1 (40) is before c1
         // (16), but c8 (23) before f8 (47).
         const std::int16_t squares[officer_slots] = {0, 56, 8, 48, 40, 16, 7, 63, 15, 55, 23, 47};
         set_text(officer_file, sizeof officer_file, "ahbgfcahbgcf");
         set_text(officer_rank, sizeof officer_rank, "111111888888");
         std::memcpy(officer_square, squares, sizeof squares);
       },
       " ahbgfcahbgcf 111111888888 0 56 8 48 40 16 7 63 15 55 23 47"},
      {alt_3,
       [] {
         square_to_draw = 35;
         to_square = 43;
         last_captured = 'N';
         set_text(game_file_name, sizeof game_file_name, "opera.chx");
       },
       " 35 43 N opera.chx "},
      {alt_4,
       [] {
         played_count = 2;
         played_top = 1;
         set_text(played_moves[1].text, sizeof played_moves[1].text, "* Begin t");
         // The blank is printed like a piece letter and makes the middle one of the three blanks
         // after "2 1".
         played_moves[1].captured = ' ';
         set_move_texts(" Pe2-e4", " Pe2-e4  ");
       },
       " 2 1   * Begin t " + move + " "},
      {alt_5,
       [] {
         error_flag = 'y';
         error_code = 9;
         last_move_line = 6;
         current_line = 3;
         line_count = 9;
         set_move_texts(" Pe2-e4", " Pe2-e4  ");
       },
       " y 9 6 3 9 " + move + "  Pe2-e4   "},
      {alt_6,
       [] {
         error_flag = 'n';
         error_code = 4;
         set_move_texts(" Pe2-e4", " Pe2-e4  ");
       },
       " n 4 " + move + "  Pe2-e4   "},
      {alt_7,
       [] {
         error_code = 54;
         pawn_count = 2;
         scan_index = 3;
         first_pawn_square = 20;
         last_pawn_square = 36;
         capture_from = 28;
         capture_to = 35;
         set_text(long_move, sizeof long_move, " Pe4-d5  ");
       },
       " 54 2 3 20 36 28 35  Pe4-d5   "},
      {alt_8, [] { capture_to = 37; }, " 54 2 3 20 36 28 37  Pe4-d5   "},
      {alt_5,  // longer than the row: cut at 71 characters
       [] {
         error_flag = 'y';
         // Each number takes six characters and a blank. With 3 for the flag, 28 for the numbers
         // and 22 for move_text, 18 of the 71 are left for long_move, which loses its last three
         // letters.
         error_code = last_move_line = current_line = line_count = -32768;
         set_text(move_text, sizeof move_text, "abcdefghijklmnopqrstu");
         set_text(long_move, sizeof long_move, "ABCDEFGHIJKLMNOPQRSTU");
       },
       " y -32768 -32768 -32768 -32768 abcdefghijklmnopqrstu ABCDEFGHIJKLMNOPQR"},
  };
  diagnostics_on = 'y';
  // Differs from the 15 set in SetUp, to show that the line takes whatever text colour is current.
  gfx_set_text_colour(12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    c.set();
    platform::framebuffer().clear();
    press(c.key);
    // The buffer is cut at the same length as the row, not just the text on the screen.
    EXPECT_EQ(std::string(message_buffer), c.line);
    EXPECT_EQ(row_30(), c.line);
    EXPECT_EQ(platform::framebuffer().cell(30, 10).colour, 12);  // no colour of its own
  }
}

TEST_F(DiagnosticsTest, Alt1SwitchesOnAndOtherKeysRewriteTheBuffer) {
  set_text(message_buffer, sizeof message_buffer, "<-ERR23");
  press(alt_1);
  EXPECT_EQ(diagnostics_on, 'y');
  EXPECT_EQ(row_30(), "");
  // These keys have no line of their own, so the buffer is shown as it stands, with whatever was
  // last put into it.
  for (signed char key : {down_arrow, alt_9, static_cast<signed char>(0)}) {
    platform::framebuffer().clear();
    press(key);
    EXPECT_STREQ(message_buffer, "<-ERR23");
    EXPECT_EQ(row_30(), "<-ERR23");
  }
}

TEST_F(DiagnosticsTest, CtrlEndTogglesStopOnErrorAndWritesNothing) {
  diagnostics_on = 'y';
  set_text(message_buffer, sizeof message_buffer, "kept");
  // A capital 'Y' counts as on and goes to 'n', just like the small one.
  const char toggles[][2] = {{'y', 'n'}, {'n', 'y'}, {'Y', 'n'}};
  for (const auto& t : toggles) {
    stop_on_error = t[0];
    press(ctrl_end);
    EXPECT_EQ(stop_on_error, t[1]);
  }
  EXPECT_STREQ(message_buffer, "kept");
  EXPECT_EQ(row_30(), "");
}

TEST_F(DiagnosticsTest, FormatsButWritesNothingWhileOff) {
  text_index = 5;
  chosen_slot = 1;
  press(ctrl_home);
  EXPECT_STREQ(message_buffer, " Key-119: 5 1 ");
  EXPECT_EQ(row_30(), "");
  // Switching on does not show the line that was formatted while off; that takes another key.
  press(alt_1);
  EXPECT_EQ(row_30(), "");
  press(ctrl_home);
  EXPECT_EQ(row_30(), " Key-119: 5 1 ");
}

TEST_F(DiagnosticsTest, AShorterLineLeavesTheEndOfALongerOne) {
  diagnostics_on = 'y';
  press(alt_2);
  // A copy is needed, as the next key formats its line in the same buffer.
  const std::string longer = message_buffer;
  square_to_draw = to_square = 0;
  last_captured = 'x';
  set_text(game_file_name, sizeof game_file_name, "a.chx");
  press(alt_3);
  const std::string shorter = " 0 0 x a.chx ";
  ASSERT_LT(shorter.size(), longer.size());
  // The row is not cleared first. The 13 characters of the new line cover the front, and the Alt-2
  // line shows on behind them.
  EXPECT_EQ(row_30(), shorter + longer.substr(shorter.size()));
}

}  // namespace
}  // namespace boardvue
