// Pawn pushes and captures, en passant and promotion.
#pragma once

#include <cstdint>

#include "position/state.h"

namespace boardvue {

void resolve_pawn_push();
void resolve_pawn_capture();
void build_pawn_capture();
void choose_capturing_pawn();
void capture_en_passant();
void promote_pawn();

}  // namespace boardvue
