// Why a move that was made on the board is not legal chess.
#pragma once

#include <string>

#include "chess/position.h"

namespace boardvue::chess {

// Empty when the move is legal for the side to move. Castling is asked for by its kind (the
// squares are then ignored); other moves by their squares and promotion.
std::string why_illegal(const Position& p, const Move& m);

}  // namespace boardvue::chess
