// Small value types of the chess model: colours, pieces, squares and moves.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace boardvue::chess {

enum class Colour : std::uint8_t { white, black };

constexpr Colour opposite(Colour c) {
  return c == Colour::white ? Colour::black : Colour::white;
}

enum class PieceType : std::uint8_t { none, pawn, knight, bishop, rook, queen, king };

// 'P', 'N', 'B', 'R', 'Q', 'K'; ' ' for none.
char piece_letter(PieceType type);
inline constexpr std::array<PieceType, 256> pieces_by_letter = [] {
  std::array<PieceType, 256> table{};
  table['P'] = PieceType::pawn;
  table['N'] = PieceType::knight;
  table['B'] = PieceType::bishop;
  table['R'] = PieceType::rook;
  table['Q'] = PieceType::queen;
  table['K'] = PieceType::king;
  return table;
}();

// The piece a letter names (upper case), none for anything else. A table, as boards are
// read a letter per square.
constexpr PieceType piece_from_letter(char letter) {
  return pieces_by_letter[static_cast<unsigned char>(letter)];
}

struct Piece {
  PieceType type = PieceType::none;
  Colour colour = Colour::white;

  constexpr bool empty() const { return type == PieceType::none; }
  constexpr bool is(Colour c, PieceType t) const { return type == t && colour == c; }
  friend constexpr bool operator==(Piece a, Piece b) {
    return a.type == b.type && (a.empty() || a.colour == b.colour);
  }
};

// A square of the board, a1 = 0, b1 = 1, ..., h8 = 63; or no square at all.
class Sq {
 public:
  constexpr Sq() = default;
  constexpr Sq(int file, int rank)
      : index_(file >= 0 && file < 8 && rank >= 0 && rank < 8 ? file + 8 * rank : -1) {}
  static constexpr Sq at_index(int index) {
    return index >= 0 && index < 64 ? Sq(index % 8, index / 8) : Sq();
  }
  // From a file letter 'a'..'h' and a rank digit '1'..'8'.
  static constexpr std::optional<Sq> parse(char file, char rank) {
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return std::nullopt;
    return Sq(file - 'a', rank - '1');
  }

  constexpr bool valid() const { return index_ >= 0; }
  constexpr int index() const { return index_; }
  constexpr int file() const { return index_ % 8; }
  constexpr int rank() const { return index_ / 8; }
  constexpr char file_letter() const { return static_cast<char>('a' + file()); }
  constexpr char rank_digit() const { return static_cast<char>('1' + rank()); }
  // Off the board gives an invalid square.
  constexpr Sq offset(int files, int ranks) const {
    return valid() ? Sq(file() + files, rank() + ranks) : Sq();
  }
  std::string name() const;

  friend constexpr bool operator==(Sq a, Sq b) { return a.index_ == b.index_; }

 private:
  std::int8_t index_ = -1;
};

enum class MoveKind : std::uint8_t {
  normal,
  double_push,
  en_passant,
  castle_short,
  castle_long,
  null_move
};

struct Move {
  Sq from;
  Sq to;
  PieceType promotion = PieceType::none;
  MoveKind kind = MoveKind::normal;

  bool is_castle() const { return kind == MoveKind::castle_short || kind == MoveKind::castle_long; }
  friend bool operator==(const Move& a, const Move& b) {
    return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
  }
};

}  // namespace boardvue::chess
