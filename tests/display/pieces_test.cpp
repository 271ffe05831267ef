/*
 * Checks the piece glyphs first as bit patterns and then as pixels on the headless display. The
 * Glyphs tests fetch pairs with find_glyph_pair and read them through bit(), which the extent,
 * coverage and outline checks share. The PiecesTest tests rely on the fixture having reset the
 * game state and entered graphics, so they set up squares in board, draw, and read screen() back.
 * Expected pixels are built in the order of painting: square shade, silhouette, body.
 */
#include "display/pieces.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/display_fixture.h"
#include "position/board.h"
#include "position/square_drawing.h"

namespace boardvue::testing {
namespace {

using PiecesTest = DisplayTest;

// Reads one pixel of a row held as two 16-bit words, leftmost pixel in the top bit: column 17 is
// word 1, mask 0x4000. Positions off the glyph read as clear, so callers can probe past the edges
// without range checks of their own.
bool bit(const Glyph& glyph, int row, int column) {
  if (row < 0 || row >= glyph_rows || column < 0 || column > 31) return false;
  return (glyph.rows[row][column / 16] & (0x8000 >> (column % 16))) != 0;
}

// Inclusive bounds of the set pixels. The starting values lie beyond any real row or column, so
// the first set pixel replaces all four, and a blank glyph keeps 99 and -1.
struct Extent {
  int first_row = 99, last_row = -1, first_column = 99, last_column = -1;
  bool operator==(const Extent&) const = default;
};

Extent extent_of(const Glyph& glyph) {
  Extent e;
  for (int r = 0; r < glyph_rows; ++r) {
    for (int c = 0; c < 32; ++c) {
      if (!bit(glyph, r, c)) continue;
      e.first_row = std::min(e.first_row, r);
      e.last_row = std::max(e.last_row, r);
      e.first_column = std::min(e.first_column, c);
      e.last_column = std::max(e.last_column, c);
    }
  }
  return e;
}

void PrintTo(const Extent& e, std::ostream* out) {
  *out << "rows " << e.first_row << "-" << e.last_row << ", columns " << e.first_column << "-"
       << e.last_column;
}

// Looks only between the body's first and last set rows. The king's rows 16 and 21 count as gaps,
// while its blank rows 38 and 39 lie below the body and do not.
std::vector<int> clear_rows(const Glyph& glyph, const Extent& e) {
  std::vector<int> rows;
  for (int r = e.first_row; r <= e.last_row; ++r) {
    if (glyph.rows[r][0] == 0 && glyph.rows[r][1] == 0) rows.push_back(r);
  }
  return rows;
}

struct GlyphCase {
  char piece;
  // Each is first row, last row, first column, last column: {1, 37, 2, 29} is rows 1 to 37,
  // columns 2 to 29.
  Extent body, silhouette;
  std::vector<int> clear;
};

TEST(Glyphs, ExtentsAndClearRowsOfEveryPair) {
  const GlyphCase cases[] = {
      {'Q', {1, 37, 2, 29}, {0, 39, 0, 31}, {}},
      {'K', {0, 37, 2, 29}, {0, 39, 0, 31}, {16, 21}},
      {'R', {6, 37, 6, 25}, {4, 39, 4, 27}, {13, 16, 28, 31}},
      {'B', {1, 37, 6, 25}, {0, 39, 5, 26}, {5, 14, 18, 21}},
      {'N', {6, 37, 6, 25}, {4, 39, 4, 27}, {}},
      {'P', {14, 37, 7, 24}, {12, 39, 5, 26}, {23, 30}},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(std::string("piece ") + c.piece);
    const GlyphPair* pair = find_glyph_pair(c.piece);
    ASSERT_NE(pair, nullptr);
    const Extent body = extent_of(*pair->body);
    EXPECT_EQ(body, c.body);
    EXPECT_EQ(extent_of(*pair->silhouette), c.silhouette);
    EXPECT_EQ(clear_rows(*pair->body, body), c.clear);
    for (int r = 0; r < glyph_rows; ++r) {
      for (int col = 0; col < 32; ++col) {
        const bool uncovered = bit(*pair->body, r, col) && !bit(*pair->silhouette, r, col);
        EXPECT_FALSE(uncovered) << "body outside the silhouette at " << r << "," << col;
      }
    }
  }
}

// Our own pieces are outlined all round, and the outline stays within three pixels of the body.
TEST(Glyphs, OwnArtworkIsOutlinedOnEverySide) {
  // The king is not in this list; KingPairMatchesItsTable compares its rows word by word.
  for (const char piece : {'Q', 'R', 'B', 'N', 'P'}) {
    SCOPED_TRACE(std::string("piece ") + piece);
    const GlyphPair* pair = find_glyph_pair(piece);
    ASSERT_NE(pair, nullptr);
    const Glyph& body = *pair->body;
    const Glyph& silhouette = *pair->silhouette;
    for (int r = 0; r < glyph_rows; ++r) {
      for (int c = 0; c < 32; ++c) {
        bool near_body = false, touches_body = false;
        // Scans the 7 by 7 block around the pixel. A body pixel anywhere in it permits an outline
        // here; one in the inner 3 by 3, centre and diagonals included, requires it. With the
        // nearest body pixel two or three away, either is accepted.
        for (int dr = -3; dr <= 3; ++dr) {
          for (int dc = -3; dc <= 3; ++dc) {
            if (!bit(body, r + dr, c + dc)) continue;
            near_body = true;
            touches_body |= dr >= -1 && dr <= 1 && dc >= -1 && dc <= 1;
          }
        }
        const bool outlined = bit(silhouette, r, c);
        EXPECT_FALSE(touches_body && !outlined) << "gap in the outline at " << r << "," << c;
        EXPECT_FALSE(outlined && !near_body) << "outline too wide at " << r << "," << c;
      }
    }
  }
}

TEST(Glyphs, KingPairMatchesItsTable) {
  // Indexed by row, then 0 for silhouette or 1 for body, then word from left to right.
  const std::uint16_t expected[glyph_rows][2][2] = {
      {{0x0027, 0xE400}, {0x0003, 0xC000}},  // 0
      {{0x00EF, 0xF700}, {0x0027, 0xE400}},  // 1
      {{0x00F7, 0xEF00}, {0x0033, 0xCC00}},  // 2
      {{0x00FF, 0xFF00}, {0x0039, 0x9C00}},  // 3
      {{0x00FF, 0xFF00}, {0x003F, 0xFC00}},  // 4
      {{0x00FF, 0xFF00}, {0x003F, 0xFC00}},  // 5
      {{0x00FF, 0xFF00}, {0x0039, 0x9C00}},  // 6
      {{0x00FB, 0xDF00}, {0x0031, 0x8C00}},  // 7
      {{0x00F7, 0xEF00}, {0x0021, 0x8400}},  // 8
      {{0x000F, 0xF000}, {0x0003, 0xC000}},  // 9
      {{0x3FFF, 0xFFFC}, {0x0FFF, 0xFFF0}},  // 10
      {{0x7FFF, 0xFFFE}, {0x1FFF, 0xFFF8}},  // 11
      {{0x3FFF, 0xFFFE}, {0x1FFF, 0xFFF8}},  // 12
      {{0x3FFF, 0xFFFC}, {0x0FFF, 0xFFF0}},  // 13
      {{0x1FFF, 0xFFF8}, {0x07FF, 0xFFE0}},  // 14
      {{0x0FFF, 0xFFF0}, {0x03FF, 0xFFC0}},  // 15
      {{0x007F, 0xFE00}, {0x0000, 0x0000}},  // 16
      {{0x007F, 0xFE00}, {0x001F, 0xF800}},  // 17
      {{0x007F, 0xFE00}, {0x001F, 0xF800}},  // 18
      {{0x007F, 0xFE00}, {0x001F, 0xF800}},  // 19
      {{0x007F, 0xFE00}, {0x001F, 0xF800}},  // 20
      {{0x03FF, 0xFFC0}, {0x0000, 0x0000}},  // 21
      {{0x03FF, 0xFFC0}, {0x00FF, 0xFF00}},  // 22
      {{0x01F7, 0xF800}, {0x0007, 0xE000}},  // 23
      {{0x001F, 0xF800}, {0x0007, 0xE000}},  // 24
      {{0x001F, 0xF800}, {0x0007, 0xE000}},  // 25
      {{0x007F, 0xFE00}, {0x001F, 0xF800}},  // 26
      {{0x007F, 0xFE00}, {0x001F, 0xF800}},  // 27
      {{0x007F, 0xFE00}, {0x001F, 0xF800}},  // 28
      {{0x01FF, 0xFF80}, {0x007F, 0xFE00}},  // 29
      {{0x01FF, 0xFF80}, {0x007F, 0xFE00}},  // 30
      {{0x01FF, 0xFF80}, {0x007F, 0xFE00}},  // 31
      {{0x07FF, 0xFFE0}, {0x01FF, 0xFF80}},  // 32
      {{0x07FF, 0xFFE0}, {0x01FF, 0xFF80}},  // 33
      {{0x07FF, 0xFFE0}, {0x01FF, 0xFF80}},  // 34
      {{0x3FFF, 0xFFFC}, {0x0FFF, 0xFFF0}},  // 35
      {{0x7FFF, 0xFFFE}, {0x1FFF, 0xFFF8}},  // 36
      {{0xFFFF, 0xFFFF}, {0x3FFF, 0xFFFC}},  // 37
      {{0xFFFF, 0xFFFF}, {0x0000, 0x0000}},  // 38
      {{0xFFFF, 0xFFFF}, {0x0000, 0x0000}},  // 39
  };
  const GlyphPair* king = find_glyph_pair('K');
  ASSERT_NE(king, nullptr);
  for (int r = 0; r < glyph_rows; ++r) {
    for (int w = 0; w < 2; ++w) {
      EXPECT_EQ(king->silhouette->rows[r][w], expected[r][0][w]) << "row " << r;
      EXPECT_EQ(king->body->rows[r][w], expected[r][1][w]) << "row " << r;
    }
  }
}

TEST(Glyphs, TableHoldsTheSixLettersOnly) {
  for (const char piece : {'K', 'Q', 'R', 'B', 'N', 'P'}) {
    const GlyphPair* pair = find_glyph_pair(piece);
    ASSERT_NE(pair, nullptr) << piece;
    EXPECT_EQ(pair->piece, piece);
  }
  for (const char other : {'x', 'k', 'p', 'A', ' ', '$', '\0'})
    EXPECT_EQ(find_glyph_pair(other), nullptr);
}

// The bits are placed unevenly so that swapped words or mirrored bits would show. With the corner
// at (100, 50), 0x8000 in word 0 is x 100, 0x0001 in word 1 is x 131, and 0x0101 in row 39 is x
// 107 and 115 at y 89.
TEST_F(PiecesTest, DrawGlyphLaysEachWordOnItsSixteenPixelsAndRestoresTheStyle) {
  Glyph glyph{};
  glyph.rows[0][0] = 0x8000;
  glyph.rows[0][1] = 0x0001;
  glyph.rows[39][0] = 0x0101;
  glyph.rows[39][1] = 0xFFFF;
  gfx_set_colour(7);
  draw_glyph(100, 50, glyph);
  int painted = 0;
  for (int y = 40; y < 100; ++y) {
    for (int x = 90; x < 140; ++x) painted += screen().pixel(x, y) == 7;
  }
  // The counted window is wider than the glyph, so a pixel spilled just outside its 32 by 40 area
  // raises the total above 20.
  EXPECT_EQ(painted, 2 + 2 + 16);
  EXPECT_EQ(screen().pixel(100, 50), 7);
  EXPECT_EQ(screen().pixel(131, 50), 7);
  EXPECT_EQ(screen().pixel(107, 89), 7);
  EXPECT_EQ(screen().pixel(115, 89), 7);
  for (int x = 116; x <= 131; ++x) EXPECT_EQ(screen().pixel(x, 89), 7) << x;
  // Sixteen solid pixels show that no glyph word is left behind as the line pattern.
  gfx_move(0, 0);
  gfx_line(15, 0);
  for (int x = 0; x <= 15; ++x) EXPECT_EQ(screen().pixel(x, 0), 7) << x;
}

// The white king on e1, glyph corner (215, 360), over the inside of the bare dark square.
TEST_F(PiecesTest, WhiteKingOnE1) {
  draw_screen();
  draw_all_pieces();
  // Rows 38 and 39 have a full silhouette and no body, so they are black throughout. Row 37 has
  // body at columns 2 to 29, which is x 217 to 244.
  for (int x = 215; x <= 246; ++x) {
    EXPECT_EQ(screen().pixel(x, 398), 0) << x;
    EXPECT_EQ(screen().pixel(x, 399), 0) << x;
    EXPECT_EQ(screen().pixel(x, 397), (x >= 217 && x <= 244) ? 15 : 0) << x;
  }
  const GlyphPair* king = find_glyph_pair('K');
  ASSERT_NE(king, nullptr);
  // Stays one pixel inside the square's border lines at x 205 and 255, y 355 and 405. Around the
  // glyph bit() is false, so the margin must be bare speckle.
  for (int y = 356; y <= 404; ++y) {
    for (int x = 206; x <= 254; ++x) {
      const int r = y - 360, c = x - 215;
      int expected = masked(speckle_mask, x, y, 8);
      // The order matters: the body lies within the silhouette, so testing the body first would
      // expect an all-black king.
      if (bit(*king->silhouette, r, c)) expected = 0;
      if (bit(*king->body, r, c)) expected = 15;
      ASSERT_EQ(screen().pixel(x, y), expected) << x << "," << y;
    }
  }
}

// The same pair serves both sides: only the two colours differ.
TEST_F(PiecesTest, BothSidesShareTheGlyphs) {
  for (const char piece : {'K', 'Q', 'R', 'B', 'N', 'P'}) {
    SCOPED_TRACE(std::string("piece ") + piece);
    reset_game_state();
    ASSERT_NE(gfx_enter_graphics(), 0);
    gfx_set_colour(3);  // neither side's colour
    gfx_fill_rect(0, 0, 639, 479);
    // Squares are numbered up each file, eight to a file: d4 is 3 * 8 + 3 = 27, e4 is 4 * 8 + 3 =
    // 35. Both are on one rank, so a horizontal shift alone lines up the two glyphs.
    for (const int s : {27, 35}) {  // d4 dark, e4 light
      board[s].piece = piece;
      board[s].piece_colour = s == 27 ? 15 : 4;
      board[s].outline_colour = s == 27 ? 0 : 15;
      draw_piece_at(static_cast<std::int16_t>(s));
    }
    const int shift = board[35].x - board[27].x;
    for (int y = board[27].y - glyph_lift; y < board[27].y - glyph_lift + glyph_rows; ++y) {
      for (int x = board[27].x; x < board[27].x + 32; ++x) {
        const int white = screen().pixel(x, y), black = screen().pixel(x + shift, y);
        // Translates a d4 pixel into the one due on e4: body 15 becomes 4, outline 0 becomes 15,
        // and the background 3 stays.
        const int mirrored = white == 15 ? 4 : white == 0 ? 15 : white;
        ASSERT_EQ(black, mirrored) << x << "," << y;
      }
    }
  }
}

TEST_F(PiecesTest, NothingIsDrawnForAnEmptySquareOrAnyOtherLetter) {
  draw_screen();
  std::vector<std::uint8_t> before(screen().row(0), screen().row(0) + 640 * 480);
  for (const char letter : {'x', 'k', 'q', 'A', ' ', '$', '\0'}) {
    board[4].piece = letter;
    // The colours are valid ones, so only the letter can be what prevents drawing.
    board[4].piece_colour = 15;
    board[4].outline_colour = 0;
    draw_piece_at(4);
  }
  board[4].piece = 'K';
  // Square 4 now holds a drawable king, but indexes outside 0 to 63 must still paint nothing.
  for (const std::int16_t outside : {-1, 64, 300}) draw_piece_at(outside);
  const std::vector<std::uint8_t> after(screen().row(0), screen().row(0) + 640 * 480);
  EXPECT_TRUE(after == before);
}

// Repainting wipes any piece and restores the board as draw_screen painted it, except that the
// square takes the lines it shares with its neighbours.
TEST_F(PiecesTest, RepaintedSquareMatchesTheBoardInside) {
  draw_screen();
  const std::vector<std::uint8_t> empty(screen().row(0), screen().row(0) + 640 * 480);
  draw_all_pieces();
  for (std::int16_t s = 0; s < 64; ++s) {
    SCOPED_TRACE("square " + std::to_string(s));
    const Square& square = board[s];
    // Squares start 50 pixels apart but cover 51, so neighbours overlap on one line. Each is
    // checked right after its repaint, before the next repaint can take that line over.
    const int left = square.x - board_origin_x + 5, top = square.y - board_origin_y + 5;
    draw_square(static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), square.shade);
    for (int y = top; y <= top + 50; ++y) {
      for (int x = left; x <= left + 50; ++x) {
        const bool border = x == left || x == left + 50 || y == top || y == top + 50;
        const int expected = border ? masked(speckle_mask, x, y, square.shade) : empty[y * 640 + x];
        ASSERT_EQ(screen().pixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace boardvue::testing
