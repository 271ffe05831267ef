// Pawn pushes and captures, en passant and promotion.
#pragma once

#include <cstdint>

namespace boardvue {

// The pawn search, shown by the diagnostics line.
extern std::int16_t pawn_count;         // pawns of the mover found that can make the move
extern std::int16_t first_pawn_square;  // the first of them
extern std::int16_t last_pawn_square;   // the last of them
extern std::int16_t capture_from;       // the square a capturing pawn was looked for on
extern std::int16_t capture_to;         // the square it would capture on

void resolve_pawn_push();
void resolve_pawn_capture();
void build_pawn_capture();
void choose_capturing_pawn();
void capture_en_passant();
void promote_pawn();

}  // namespace boardvue
