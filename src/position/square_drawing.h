// A square of the board repainted, and the piece standing on it drawn.
#pragma once

#include <cstdint>

#include "display/pieces.h"
#include "position/board.h"

namespace boardvue {

// The piece on `square` in its colours, where the board says; nothing for an empty square or
// one off the board. Inline, as every piece is drawn whenever the pieces are.
inline void draw_piece_at(std::int16_t square) {
  if (square < 0 || square >= 64) return;
  const Square& s = board[square];
  draw_piece(s.piece, s.piece_colour, s.outline_colour, s.x,
             static_cast<std::int16_t>(s.y - glyph_lift));
}
// An empty square of `shade` whose painted area starts at (left, top).
void draw_square(std::int16_t left, std::int16_t top, std::int16_t shade);

}  // namespace boardvue
