// A chess position: the pieces, whose move it is, castling rights and the en passant square.
#pragma once

#include <array>
#include <cstdint>

#include "chess/types.h"

namespace boardvue::chess {

enum CastlingRight : std::uint8_t {
  white_short = 1,
  white_long = 2,
  black_short = 4,
  black_long = 8,
};

class Position {
 public:
  static Position start();
  static Position empty();

  Piece at(Sq s) const { return s.valid() ? squares_[s.index()] : Piece{}; }
  // An empty square keeps no colour.
  void put(Sq s, Piece p) {
    if (s.valid()) squares_[s.index()] = {p.type, p.empty() ? Colour::white : p.colour};
  }
  // The pieces of `other`, with this position's side to move, castling and counters.
  void set_placement(const Position& other) { squares_ = other.squares_; }
  // All squares at once, a1, b1, ... h8; an empty square as Piece{}.
  void set_pieces(const std::array<Piece, 64>& pieces) { squares_ = pieces; }
  void clear(Sq s) { put(s, Piece{}); }

  Colour side_to_move = Colour::white;
  std::uint8_t castling = 0;
  Sq en_passant;  // the square a pawn passed over, when a capture there is possible
  int halfmove_clock = 0;
  int fullmove_number = 1;

  // The first king of that colour, or an invalid square.
  Sq king(Colour c) const;
  int count(Colour c, PieceType t) const;
  bool attacked(Sq s, Colour by) const;
  bool in_check(Colour c) const { return attacked(king(c), opposite(c)); }
  bool in_check() const { return in_check(side_to_move); }

  // Carries out a move without asking whether it is legal.
  void play(const Move& m);
  // A king or rook leaving or being taken on its home square ends that castling.
  void lose_castling_rights(Sq changed);

  friend bool operator==(const Position&, const Position&) = default;

 private:
  std::array<Piece, 64> squares_{};
};

}  // namespace boardvue::chess
