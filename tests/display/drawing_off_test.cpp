// Replaying without drawing (chxtool): a piece leaves the screen alone, and the pen, line style
// and colour as drawing it would, so that drawing on afterwards carries on the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/display_fixture.h"
#include "display/pieces.h"
#include "position/board.h"
#include "position/square_drawing.h"

namespace boardvue::testing {
namespace {

using DrawingOffTest = DisplayTest;

struct Trace {
  std::vector<std::uint8_t> box;   // the piece's square, glyph rows included
  std::vector<std::uint8_t> line;  // the line drawn on from the pen, right of the glyph
};

// Draws (or skips) the piece on `square` from a known drawing state, then draws a line on
// from wherever the pen was left, on the row where a drawn piece leaves it.
Trace trace(std::int16_t square, bool drawing) {
  EXPECT_NE(gfx_enter_graphics(), 0);
  gfx_set_colour(1);
  gfx_set_line_style(0x0F0F);
  gfx_move(0, 470);
  gfx_set_drawing(drawing);
  draw_piece_at(square);
  gfx_set_drawing(true);
  const Square& s = board[static_cast<std::size_t>(square)];
  const int top = s.y - glyph_lift;
  Trace t;
  for (int y = top; y < top + glyph_rows; ++y) {
    for (int x = s.x; x < s.x + 32; ++x) t.box.push_back(screen().pixel(x, y));
  }
  const auto pen_row = static_cast<std::int16_t>(board[square].piece == 'x' ? 470 : top + 39);
  gfx_line(600, pen_row);
  for (int x = s.x + 32; x <= 600; ++x) t.line.push_back(screen().pixel(x, pen_row));
  return t;
}

TEST_F(DrawingOffTest, APieceIsNotDrawnButLeavesTheStateDrawingWould) {
  place_start_position();
  // White and Black pieces of both shapes of square, and an empty square.
  for (const std::int16_t square : {0, 4, 39, 60, 36}) {
    const Trace drawn = trace(square, true);
    const Trace skipped = trace(square, false);
    EXPECT_EQ(skipped.line, drawn.line) << "square " << square;
    EXPECT_EQ(skipped.box, std::vector<std::uint8_t>(skipped.box.size(), 0)) << square;
    if (board[static_cast<std::size_t>(square)].piece != 'x') {
      EXPECT_NE(drawn.box, skipped.box) << "square " << square;  // the piece is there when drawn
    }
  }
}

}  // namespace
}  // namespace boardvue::testing
