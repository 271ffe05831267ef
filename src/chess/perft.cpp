/*
 * Walks the legal move tree depth first, each move on its own copy; at depth 1 the list's size is
 * the count.
 */
#include "chess/perft.h"

#include "chess/movegen.h"

namespace boardvue::chess {

std::uint64_t perft(const Position& p, int depth) {
  const MoveList moves = legal_moves(p);
  if (depth <= 1) return depth == 1 ? moves.size() : 1;
  std::uint64_t nodes = 0;
  for (const Move& m : moves) {
    Position next = p;
    next.play(m);
    nodes += perft(next, depth - 1);
  }
  return nodes;
}

}  // namespace boardvue::chess
