// Replaying without drawing (chxtool): a piece leaves the screen alone, and the pen, line style
// and colour as drawing it would, so that drawing on afterwards carries on the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/display_fixture.h"
#include "display/pieces.h"
#include "position/board.h"
#include "position/square_drawing.h"
#include "replay/screen.h"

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

// What a repainted square and the emblem leave, drawn or skipped, from a drawing state neither
// leaves as it is: a rectangle filled after them (colour, fill mask) and a line drawn on from
// the pen in a colour of its own (pen, line style), clear of what they draw.
TEST_F(DrawingOffTest, ASquareAndTheEmblemLeaveTheStateDrawingWould) {
  struct Case {
    const char* what;
    void (*draw)();
    std::int16_t pen_row;  // where the drawing leaves the pen
  };
  const Case cases[] = {
      {"a light square", [] { draw_square(105, 205, light_shade); }, 470},
      {"a dark square", [] { draw_square(155, 205, dark_shade); }, 470},
      {"the emblem", [] { draw_emblem(); }, 472},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> left[2];
    for (const bool drawing : {true, false}) {
      EXPECT_NE(gfx_enter_graphics(), 0);
      gfx_set_colour(1);
      gfx_set_line_style(0x0F0F);
      gfx_set_fill_mask(panel_mask);
      gfx_move(0, 470);
      gfx_set_drawing(drawing);
      c.draw();
      gfx_set_drawing(true);
      gfx_fill_rect(0, 0, 40, 40);
      gfx_set_colour(7);
      gfx_line(639, c.pen_row);
      std::vector<std::uint8_t>& pixels = left[drawing ? 0 : 1];
      for (int y = 0; y <= 40; ++y) {
        for (int x = 0; x <= 40; ++x) pixels.push_back(screen().pixel(x, y));
      }
      for (int x = 636; x <= 639; ++x) pixels.push_back(screen().pixel(x, c.pen_row));
    }
    EXPECT_EQ(left[1], left[0]) << c.what;
  }
}

}  // namespace
}  // namespace boardvue::testing
