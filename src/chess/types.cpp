#include "chess/types.h"

namespace boardvue::chess {

namespace {
constexpr char letters[] = " PNBRQK";
}

char piece_letter(PieceType type) {
  return letters[static_cast<int>(type)];
}

PieceType piece_from_letter(char letter) {
  for (int t = 1; t <= 6; ++t) {
    if (letters[t] == letter) return static_cast<PieceType>(t);
  }
  return PieceType::none;
}

std::optional<Square> Square::parse(char file, char rank) {
  if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return std::nullopt;
  return Square(file - 'a', rank - '1');
}

std::string Square::name() const {
  if (!valid()) return "-";
  return std::string{file_letter(), rank_digit()};
}

}  // namespace boardvue::chess
