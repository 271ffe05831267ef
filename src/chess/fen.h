// Forsyth-Edwards Notation: a position as one line of text.
#pragma once

#include <string>
#include <string_view>

#include "chess/position.h"

namespace boardvue::chess {

struct FenResult {
  bool ok = false;
  Position position;
  std::string error;  // why the text was refused
};

// The move counters may be left out. Castling rights that the pieces do not allow are dropped;
// an en passant square that no pawn can just have passed is refused.
FenResult parse_fen(std::string_view text);
// Whether a game can stand in `p`: one king a side, no pawn on the first or last rank, the side
// not to move not in check (kings side by side included); false with the reason in `error`.
bool check_material(const Position& p, std::string& error);
std::string to_fen(const Position& p);

inline constexpr char start_fen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace boardvue::chess
