// A square of the board repainted, and the piece standing on it drawn.
#pragma once

#include <cstdint>

namespace boardvue {

// The piece on `square` in its colours, where the board says; nothing for an empty square or
// one off the board.
void draw_piece_at(std::int16_t square);
// An empty square of `shade` whose painted area starts at (left, top).
void draw_square(std::int16_t left, std::int16_t top, std::int16_t shade);

}  // namespace boardvue
