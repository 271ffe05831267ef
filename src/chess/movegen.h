// Legal move generation.
#pragma once

#include <array>
#include <cstddef>

#include "chess/position.h"

namespace boardvue::chess {

// No position has more than 218 legal moves.
class MoveList {
 public:
  void push(const Move& m) {
    if (size_ < moves_.size()) moves_[size_++] = m;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Move* begin() const { return moves_.data(); }
  const Move* end() const { return moves_.data() + size_; }
  const Move& operator[](std::size_t i) const { return moves_[i]; }

 private:
  std::array<Move, 256> moves_{};
  std::size_t size_ = 0;
};

// Moves that follow the pieces' rules, ignoring whether the own king is left in check.
MoveList pseudo_legal_moves(const Position& p);
MoveList legal_moves(const Position& p);
// Whether a pseudo-legal move leaves the mover's king safe.
bool keeps_king_safe(const Position& p, const Move& m);
bool is_checkmate(const Position& p);
bool is_stalemate(const Position& p);

}  // namespace boardvue::chess
