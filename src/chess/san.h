// Standard algebraic notation: writing a move as PGN does, and reading what people write.
#pragma once

#include <string>
#include <string_view>

#include "chess/position.h"

namespace boardvue::chess {

// The move must be legal in the position: piece letter, the least disambiguation that
// tells it from the side's other legal moves (file, else rank, else both), 'x', the
// destination, "=Q", and '+' or '#'; O-O and O-O-O.
std::string to_san(const Position& p, const Move& m);
// What to_san writes between the piece letter and the destination of a piece's move, 'x'
// left out: the least that tells it from the side's other legal moves, or "".
std::string disambiguation(const Position& p, const Move& m);

struct SanResult {
  bool ok = false;
  Move move;
  std::string error;
};

// Accepts SAN with the usual looseness: 0-0 for O-O, a missing or extra 'x', a redundant
// disambiguation or the whole from-square, "e.p." or "ep", promotion as e8Q, e8(Q) or e8/Q
// (a missing piece promotes to a queen), check and annotation marks, and "--" for a null move.
SanResult parse_san(const Position& p, std::string_view text);

}  // namespace boardvue::chess
