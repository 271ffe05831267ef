// Where a rook, knight, bishop, queen or king word's piece comes from.
#pragma once

#include <cstdint>

#include "position/state.h"

namespace boardvue {

void resolve_rook();
void rook_path_clear(std::int16_t slot, std::int16_t flag);
void resolve_knight();
void knight_can_reach(std::int16_t slot, std::int16_t flag);
void resolve_bishop();
void find_piece_square();
void king_null_move();
void put_from_square(std::int16_t square);

}  // namespace boardvue
