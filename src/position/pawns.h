// Pawn pushes and captures, en passant and promotion.
#pragma once

#include <cstdint>

namespace boardvue {

extern std::int16_t pawn_count;
extern std::int16_t first_pawn_square;
extern std::int16_t last_pawn_square;
extern std::int16_t capture_from;
extern std::int16_t capture_to;

void resolve_pawn_push();
void resolve_pawn_capture();
void build_pawn_capture();
void choose_capturing_pawn();
void capture_en_passant();
void promote_pawn();

}  // namespace boardvue
