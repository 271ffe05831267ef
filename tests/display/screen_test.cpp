/*
 * Checks what draw_screen and its helpers leave on the headless display, both as character cells
 * and as pixels. Each test starts from the fixture's reset state and short game table, sets the
 * globals it needs and then draws. Labels go through expect_text, while filled areas are compared
 * with masked(). Rows and columns count from 1 in cells 8 pixels wide and 16 high, which ties the
 * two views together: column 9 of row 29 begins at (64, 448).
 */
#include "replay/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "display/display_fixture.h"
#include "gamefile/loader.h"
#include "gamefile/setup_records.h"
#include "position/board.h"
#include "position/decoder.h"
#include "replay/stepping.h"

namespace boardvue::testing {
namespace {

using ScreenTest = DisplayTest;

struct TextItem {
  int row, column;
  std::string text;
  int colour;
};

// Every cell, blanks included, must have been written in the item's colour, so a field of spaces
// passes only if it was really painted.
void expect_text(const TextItem& item) {
  SCOPED_TRACE("row " + std::to_string(item.row) + " column " + std::to_string(item.column));
  EXPECT_EQ(text_at(item.row, item.column, static_cast<int>(item.text.size())), item.text);
  for (int c = item.column; c < item.column + static_cast<int>(item.text.size()); ++c) {
    EXPECT_TRUE(screen().cell(item.row, c).written) << c;
    EXPECT_EQ(screen().cell(item.row, c).colour, item.colour) << c;
  }
}

TEST_F(ScreenTest, EveryLabelStandsAtItsCellInItsColour) {
  std::snprintf(game_title, sizeof game_title, "%s", "Club final, round 3");
  draw_screen();
  const std::vector<TextItem> items = {
      {2, 60, "  M O V E S   ", 2},
      {25, 60, " Whoes Move? ", 2},
      {26, 60, " WHITEs Move ", 15},
      {28, 60, " Last Move ", 2},
      {29, 60, "           ", 2},
      {27, 4, "A      B     C     D      E     F     G      H", 2},
      {29, 9, "Club final, round 3", 2},
      {3, 53, "8", 2},
      {6, 53, "7", 2},
      {9, 53, "6", 2},
      {12, 53, "5", 2},
      {15, 53, "4", 2},
      {18, 53, "3", 2},
      {21, 53, "2", 2},
      {24, 53, "1", 2},
  };
  for (const TextItem& item : items) expect_text(item);
  // Nothing but the title and the last-move field on row 29.
  EXPECT_FALSE(screen().cell(29, 8).written);
  // The title's 19 characters fill columns 9 to 27, so column 28 must be untouched.
  EXPECT_FALSE(screen().cell(29, 9 + 19).written);
}

TEST_F(ScreenTest, WithoutATitleTheBandIsLeftUnwrittenFromColumn9) {
  game_title[0] = '\0';
  draw_screen();
  for (int c = 9; c < 60; ++c) EXPECT_FALSE(screen().cell(29, c).written) << c;
  // Covers the pixel rows of text row 29, from column 9 up to the side panel's edge at x 430.
  for (int y = 448; y < 464; ++y) {
    for (int x = 64; x < 430; ++x) {
      ASSERT_EQ(screen().pixel(x, y), masked(panel_mask, x, y, 12)) << x << "," << y;
    }
  }
}

TEST_F(ScreenTest, CoordinatesSitBesideTheirRanksAndUnderTheirFiles) {
  draw_screen();
  for (int file = 0; file < 8; ++file) {
    const char letter = static_cast<char>('A' + file);
    int column = 0;
    // The search begins at column 4, so 0 can stand for a letter not found.
    for (int c = 4; c < 4 + 46; ++c) {
      if (screen().cell(27, c).character == letter) column = c;
    }
    ASSERT_NE(column, 0) << letter;
    // Centre of the cell: H in column 49 gives 8 * 48 + 4 = 388, within its file at 355 to 405.
    const int middle_x = 8 * (column - 1) + 4;
    EXPECT_GE(middle_x, 5 + 50 * file) << letter;
    EXPECT_LE(middle_x, 55 + 50 * file) << letter;
  }
  for (int k = 0; k < 8; ++k) {
    // Labels step 48 pixels against squares of 50, so they drift by two pixels a rank. The lowest,
    // in row 24, is centred at y 376, still within 355 to 405.
    const int row = 3 + 3 * k;
    EXPECT_EQ(screen().cell(row, 53).character, '8' - k);
    const int middle_y = 16 * (row - 1) + 8;
    EXPECT_GE(middle_y, 5 + 50 * k);
    EXPECT_LE(middle_y, 55 + 50 * k);
  }
}

TEST_F(ScreenTest, BoardIsSpeckledGreyWithLightSquaresOwningTheSharedLines) {
  draw_screen();
  // Both edges are inclusive, so a line shared by a light and a dark square counts as light.
  auto on_light_square = [](int x, int y) {
    for (const Square& square : board) {
      const int left = square.x - board_origin_x + 5, top = square.y - board_origin_y + 5;
      if (square.shade == 10 && x >= left && x <= left + 50 && y >= top && y <= top + 50)
        return true;
    }
    return false;
  };
  int wrong = 0;
  for (int y = 5; y <= 405; ++y) {
    for (int x = 5; x <= 405; ++x) {
      const int shade = on_light_square(x, y) ? 10 : 8;
      wrong += screen().pixel(x, y) != masked(speckle_mask, x, y, shade);
    }
  }
  EXPECT_EQ(wrong, 0);
  // a8 is light, a1 dark; the line a8 shares with a7 is a8's.
  EXPECT_EQ(screen().pixel(6, 55), 10);
  EXPECT_EQ(screen().pixel(6, 56), 8);
  EXPECT_EQ(screen().pixel(20, 400), 8);
}

TEST_F(ScreenTest, BackgroundBandAndSidePanelKeepTheirColoursAwayFromText) {
  draw_screen();
  for (int y = 0; y < 480; ++y) {
    // These x values lie between the panel's left edge at 430 and the move text, whose column 57
    // begins at x 448.
    for (int x : {430, 431, 432, 447}) ASSERT_EQ(screen().pixel(x, y), 9) << x << "," << y;
  }
  for (int y = 440; y < 480; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(screen().pixel(x, y), masked(panel_mask, x, y, 12)) << x << "," << y;
    }
  }
  for (const auto& [x, y] : {std::pair{0, 0}, {4, 200}, {410, 100}, {429, 420}, {406, 406}}) {
    EXPECT_EQ(screen().pixel(x, y), 0) << x << "," << y;
  }
}

TEST_F(ScreenTest, EmblemIsASpeckledYellowPlateWithARedBlockAndTheBlackBitmap) {
  draw_screen();
  auto bitmap_bit = [](int x, int y) {
    const int column = x - 579, row = y - 463;
    if (column < 0 || column > 31 || row < 0 || row >= emblem_rows) return false;
    return (emblem_bitmap[row][column / 16] & (0x8000 >> (column % 16))) != 0;
  };
  int black = 0;
  for (int y = 460; y <= 475; ++y) {
    for (int x = 575; x <= 635; ++x) {
      const bool red = x >= 613 && x <= 632 && y >= 463 && y <= 472;
      // masked() returns 0 where the speckle skips a pixel. Neither fill colour is 0, so that
      // value can be replaced by the panel's 9. The bitmap comes last because its black covers
      // whatever is below.
      int expected = masked(speckle_mask, x, y, red ? 4 : 14);
      if (expected == 0) expected = 9;  // the side panel shows through the speckle
      if (bitmap_bit(x, y)) expected = 0, ++black;
      ASSERT_EQ(screen().pixel(x, y), expected) << x << "," << y;
    }
  }
  // With an almost blank bitmap the loop above would still pass, having checked little but the
  // plate.
  EXPECT_GT(black, 40);
  EXPECT_EQ(screen().pixel(574, 460), 9);
  EXPECT_EQ(screen().pixel(636, 475), 9);
  // The emblem restores the solid line style.
  gfx_set_colour(3);
  gfx_move(0, 479);
  gfx_line(15, 479);
  for (int x = 0; x <= 15; ++x) EXPECT_EQ(screen().pixel(x, 479), 3) << x;
}

// The first field is also the index of the closing line, so 4 means a table of five lines.
struct PanelCase {
  int lines;  // game lines below the closing one
  int highlight;
};

class PanelTest : public ScreenTest, public ::testing::WithParamInterface<PanelCase> {};

// A panel row is the line after one blank, filled with blanks to 21 characters.
std::string panel_row(const std::string& line) {
  // The line may have at most 20 characters, or the unsigned subtraction would wrap.
  return " " + line + std::string(20 - line.size(), ' ');
}

TEST_P(PanelTest, ShowsTheFirstNineteenLinesThenBlanks) {
  const PanelCase c = GetParam();
  std::vector<std::string> lines = {".......START.......", "* Begin the Game.  "};
  // For i = 2 this gives "1 Bxc3+ Nf3". The running number keeps the rows distinct, so a shifted
  // window would be noticed.
  for (int i = 2; i < c.lines; ++i) {
    const std::string n = std::to_string(i - 1);
    lines.push_back(n + " Bxc" + std::to_string(i % 8 + 1) + "+ Nf" + std::to_string(i % 7 + 1));
  }
  lines.push_back(".> RETURN TO MENU. ");
  for (int i = 0; i <= c.lines; ++i) {
    std::snprintf(game_lines[i], sizeof game_lines[i], "%s", lines[i].c_str());
  }
  line_count = static_cast<std::int16_t>(c.lines);
  highlight_colour = static_cast<std::int16_t>(c.highlight);
  // Leftover scroll values, which draw_screen has to reset as the last expectations require.
  current_line = 7;
  panel_first_line = 3;
  highlight_row = 9;

  draw_screen();

  // Rows 4 to 22 show indexes 0 to 18. A last index of 17 leaves row 22 blank, 18 fills the window
  // exactly, and 30 is cut off.
  for (int row = 4; row <= 22; ++row) {
    const int i = row - 4;
    const std::string expected = i <= c.lines ? panel_row(lines[i]) : std::string(21, ' ');
    expect_text({row, 57, expected, row == 4 ? c.highlight : 15});
    EXPECT_FALSE(screen().cell(row, 78).written) << row;
  }
  EXPECT_EQ(panel_last_line, std::min(c.lines, 18));
  EXPECT_EQ(panel_first_line, 0);
  EXPECT_EQ(current_line, 0);
  EXPECT_EQ(highlight_row, 4);
}

INSTANTIATE_TEST_SUITE_P(LineCounts, PanelTest,
                         ::testing::Values(PanelCase{4, 14}, PanelCase{17, 14}, PanelCase{18, 14},
                                           PanelCase{30, 12}),
                         [](const auto& info) {
                           // GoogleTest needs unique names, so two cases with the same number of
                           // lines would clash.
                           return "last_line_" + std::to_string(info.param.lines);
                         });

TEST_F(ScreenTest, SideToMoveLabelReplacesTheOtherCompletely) {
  side_to_move = 'B';
  draw_screen();
  std::vector<std::uint8_t> black_label;
  // The pixels of row 26, columns 60 to 72, which is the label's 13 cells.
  for (int y = 400; y < 416; ++y) {
    for (int x = 472; x < 576; ++x) black_label.push_back(screen().pixel(x, y));
  }
  expect_text({26, 60, " BLACKs Move ", 15});

  side_to_move = 'W';
  show_side_to_move();
  expect_text({26, 60, " WHITEs Move ", 15});
  side_to_move = 'B';
  show_side_to_move();
  std::vector<std::uint8_t> relabelled;
  for (int y = 400; y < 416; ++y) {
    for (int x = 472; x < 576; ++x) relabelled.push_back(screen().pixel(x, y));
  }
  // Equal pixels mean that no trace of the WHITEs label remains under the second BLACKs one.
  EXPECT_EQ(relabelled, black_label);
  EXPECT_FALSE(screen().cell(26, 59).written);
  EXPECT_FALSE(screen().cell(26, 73).written);
}

TEST_F(ScreenTest, StartPositionOnlyWithoutASetupBlockAndNeverDrawn) {
  for (const char state : {'n', '$', 'y'}) {
    SCOPED_TRACE(std::string("setup_state ") + state);
    reset_game_state();
    setup_state = state;
    board[28].piece = 'Q';  // d5, as a setup record would leave it
    board[28].piece_colour = 4;
    board[28].outline_colour = 15;
    draw_screen();
    int pieces = 0;
    for (const Square& square : board) pieces += square.piece != 'x';
    if (state == 'n') {
      // The 32 pieces of the start position and the queen already on d5, which placing them does
      // not clear.
      EXPECT_EQ(pieces, 33);
      EXPECT_EQ(board[32].piece, 'K');  // e1
      EXPECT_EQ(board[32].piece_colour, 15);
      EXPECT_EQ(board[38].piece, 'P');  // e7
      EXPECT_EQ(board[38].piece_colour, 4);
    } else {
      // Any state but 'n' here keeps the board as it stands, with its lone queen.
      EXPECT_EQ(pieces, 1);
    }
    // e1's glyph area still shows the bare square.
    for (int y = 360; y < 400; ++y) {
      // For 'n' the board array holds a king on e1 by now, yet its pixels must wait for a separate
      // drawing call such as draw_all_pieces.
      for (int x = 215; x < 247; ++x)
        ASSERT_EQ(screen().pixel(x, y), masked(speckle_mask, x, y, 8));
    }
  }
}

}  // namespace
}  // namespace boardvue::testing
