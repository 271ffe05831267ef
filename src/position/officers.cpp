#include "position/officers.h"

namespace boardvue {

// NOT BUILT YET
void resolve_rook() {}
void rook_path_clear(std::int16_t, std::int16_t) {}
void resolve_knight() {}
void knight_can_reach(std::int16_t, std::int16_t) {}
void resolve_bishop() {}
void find_piece_square() {}
void king_null_move() {}
void put_from_square(std::int16_t) {}

}  // namespace boardvue
