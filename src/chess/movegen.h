// Legal move generation.
#pragma once

#include <cstddef>

#include "chess/position.h"

namespace boardvue::chess {

template <std::size_t capacity>
class BasicMoveList {
 public:
  BasicMoveList() {}
  void push(const Move& m) {
    if (size_ < capacity) moves_[size_++] = m;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Move* begin() { return moves_; }
  const Move* begin() const { return moves_; }
  Move* end() { return moves_ + size_; }
  const Move* end() const { return moves_ + size_; }
  const Move& operator[](std::size_t i) const { return moves_[i]; }

 private:
  // Only the first size_ moves are ever read. The rest is left unset: filling it costs more
  // than generating the moves of one piece.
  union {
    Move moves_[capacity];
  };
  std::size_t size_ = 0;
};

// No position has more than 218 legal moves.
using MoveList = BasicMoveList<256>;
// Nor one piece more than 27 (a queen); a pawn's promotions are 3 squares of 4 pieces.
using PieceMoveList = BasicMoveList<32>;

// Moves that follow the pieces' rules, ignoring whether the own king is left in check.
MoveList pseudo_legal_moves(const Position& p);
// The same, for the piece on one square only (none when it is not the side to move's)...
PieceMoveList pseudo_legal_moves_from(const Position& p, Sq from);
// ...and for castling only.
PieceMoveList castling_moves(const Position& p);
MoveList legal_moves(const Position& p);
// The moves of the side's pieces of one kind that end on `to` by the pieces' rules, castling
// aside, in no set order...
PieceMoveList pseudo_legal_moves_to(const Position& p, PieceType type, Sq to);
// ...and those that are legal, castling included, in the order of
// legal_moves: what SAN needs to read a move or to tell it from its rivals.
PieceMoveList legal_moves_to(const Position& p, PieceType type, Sq to);
// Whether the side to move has any legal move, found without listing them all.
bool has_legal_move(const Position& p);
// Whether a pseudo-legal move leaves the mover's king safe; `after` is the position it makes.
// `after` must not be `p`.
bool keeps_king_safe(const Position& p, const Move& m);
bool keeps_king_safe(const Position& p, const Move& m, Position& after);
bool is_checkmate(const Position& p);
bool is_stalemate(const Position& p);

}  // namespace boardvue::chess
