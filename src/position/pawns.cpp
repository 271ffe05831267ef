#include "position/pawns.h"

namespace boardvue {

std::int16_t pawn_count;
std::int16_t first_pawn_square;
std::int16_t last_pawn_square;
std::int16_t capture_from;
std::int16_t capture_to;

// NOT BUILT YET
void resolve_pawn_push() {}
void resolve_pawn_capture() {}
void build_pawn_capture() {}
void choose_capturing_pawn() {}
void capture_en_passant() {}
void promote_pawn() {}

}  // namespace boardvue
