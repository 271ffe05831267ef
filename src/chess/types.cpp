/*
 * Turns piece types and squares into text; letters is indexed by PieceType's value, so their
 * orders must agree.
 */
#include "chess/types.h"

namespace boardvue::chess {

namespace {
constexpr char letters[] = " PNBRQK";
}

char piece_letter(PieceType type) {
  return letters[static_cast<int>(type)];
}

std::string Sq::name() const {
  if (!valid()) return "-";
  return std::string{file_letter(), rank_digit()};
}

}  // namespace boardvue::chess
