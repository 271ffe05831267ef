/*
 * Generates moves in two stages: pseudo-legal moves follow the way each piece moves, and the legal
 * ones are those that leave the mover's king out of check when played on a copy of the position.
 * Moves can be built forwards from a square or backwards from a destination, and both ways must
 * agree on pawn, en passant and promotion rules. Castling is generated apart from the other king
 * moves, so callers add it themselves. The checkmate and stalemate tests stop at the first legal
 * move.
 */
#include "chess/movegen.h"

#include <utility>

#include "chess/reach.h"

namespace boardvue::chess {

namespace {

// The directions of reach::rays a slider takes, in turn from the first.
constexpr int rook_first_direction = 0;
// Rook and bishop directions alternate, so stepping by two from 0 takes 0, 2, 4, 6 and from 1
// takes 1, 3, 5, 7.
constexpr int bishop_first_direction = 1;
constexpr PieceType promotions[4] = {PieceType::queen, PieceType::rook, PieceType::bishop,
                                     PieceType::knight};

template <class List>
void add_pawn_move(List& out, Sq from, Sq to, MoveKind kind) {
  // A pawn reaching either end rank must promote, so one step becomes four moves, the queen first.
  if (to.rank() == 0 || to.rank() == 7) {
    for (PieceType t : promotions) out.push({from, to, t, kind});
  } else {
    out.push({from, to, PieceType::none, kind});
  }
}

template <class List>
void pawn_moves(const Position& p, Sq from, List& out) {
  const Colour us = p.side_to_move;
  const int dir = us == Colour::white ? 1 : -1;
  const Sq one = from.offset(0, dir);
  // The double push is nested here because it also needs the first square empty.
  if (one.valid() && p.at(one).empty()) {
    add_pawn_move(out, from, one, MoveKind::normal);
    const int start_rank = us == Colour::white ? 1 : 6;
    const Sq two = from.offset(0, 2 * dir);
    // The rank is tested before the board is read at two, which may lie off the board for a pawn
    // further on.
    if (from.rank() == start_rank && p.at(two).empty()) {
      out.push({from, two, PieceType::none, MoveKind::double_push});
    }
  }
  for (int df : {-1, 1}) {
    const Sq to = from.offset(df, dir);
    if (!to.valid()) continue;
    const Piece target = p.at(to);
    if (!target.empty() && target.colour != us) add_pawn_move(out, from, to, MoveKind::normal);
    // The en passant square is empty, so this never coincides with the ordinary capture above.
    if (target.empty() && to == p.en_passant) {
      out.push({from, to, PieceType::none, MoveKind::en_passant});
    }
  }
}

template <class List>
void step_moves(const Position& p, Sq from, const reach::TargetTable& steps, List& out) {
  // The table holds only squares on the board, so no edge test is needed.
  const reach::Targets& targets = steps[static_cast<std::size_t>(from.index())];
  for (int k = 0; k < targets.count; ++k) {
    const Sq to = Sq::at_index(targets.to[k]);
    const Piece target = p.at(to);
    if (target.empty() || target.colour != p.side_to_move) out.push({from, to});
  }
}

template <class List>
void slide_moves(const Position& p, Sq from, int first_direction, List& out) {
  for (int d = first_direction; d < 8; d += 2) {
    const reach::Ray& ray =
        reach::rays[static_cast<std::size_t>(from.index())][static_cast<std::size_t>(d)];
    for (int k = 0; k < ray.length; ++k) {
      const Sq to = Sq::at_index(ray.to[k]);
      const Piece target = p.at(to);
      // The first piece met ends the ray, but an enemy piece is added as a capture before the
      // break.
      if (target.empty() || target.colour != p.side_to_move) out.push({from, to});
      if (!target.empty()) break;
    }
  }
}

// The king may not castle out of, through or (checked later) into check.
template <class List>
void add_castling_moves(const Position& p, List& out) {
  const Colour us = p.side_to_move;
  const int rank = us == Colour::white ? 0 : 7;
  const Sq king_from(4, rank);
  if (!p.at(king_from).is(us, PieceType::king)) return;
  const Colour them = opposite(us);
  const std::uint8_t short_right = us == Colour::white ? white_short : black_short;
  const std::uint8_t long_right = us == Colour::white ? white_long : black_long;
  // Being in check rules out both sides at once, so it is tested before either.
  if ((p.castling & (short_right | long_right)) == 0 || p.attacked(king_from, them)) return;
  // The square the king crosses is tested for attack here; the one it lands on is left to
  // keeps_king_safe.
  if ((p.castling & short_right) && p.at(Sq(7, rank)).is(us, PieceType::rook) &&
      p.at(Sq(5, rank)).empty() && p.at(Sq(6, rank)).empty() && !p.attacked(Sq(5, rank), them)) {
    out.push({king_from, Sq(6, rank), PieceType::none, MoveKind::castle_short});
  }
  // The b-file square must be empty for the rook to pass, but it may be attacked, since the king
  // does not cross it.
  if ((p.castling & long_right) && p.at(Sq(0, rank)).is(us, PieceType::rook) &&
      p.at(Sq(1, rank)).empty() && p.at(Sq(2, rank)).empty() && p.at(Sq(3, rank)).empty() &&
      !p.attacked(Sq(3, rank), them)) {
    out.push({king_from, Sq(2, rank), PieceType::none, MoveKind::castle_long});
  }
}

template <class List>
void add_piece_moves(const Position& p, Sq from, List& out) {
  const Piece piece = p.at(from);
  // Lets callers pass every square in turn: empty squares and the other side's pieces add nothing.
  if (piece.empty() || piece.colour != p.side_to_move) return;
  switch (piece.type) {
    case PieceType::pawn:
      pawn_moves(p, from, out);
      break;
    case PieceType::knight:
      step_moves(p, from, reach::knight, out);
      break;
    case PieceType::king:
      step_moves(p, from, reach::king, out);
      break;
    case PieceType::bishop:
      slide_moves(p, from, bishop_first_direction, out);
      break;
    case PieceType::rook:
      slide_moves(p, from, rook_first_direction, out);
      break;
    case PieceType::queen:
      // A queen takes both sets of directions, the diagonals first.
      slide_moves(p, from, bishop_first_direction, out);
      slide_moves(p, from, rook_first_direction, out);
      break;
    case PieceType::none:
      break;
  }
}

}  // namespace

MoveList pseudo_legal_moves(const Position& p) {
  MoveList out;
  for (int i = 0; i < 64; ++i) add_piece_moves(p, Sq::at_index(i), out);
  // Castling comes last, an order legal_moves_to also follows.
  add_castling_moves(p, out);
  return out;
}

// Leaves castling out even when `from` holds the king; has_legal_move adds it through
// castling_moves.
PieceMoveList pseudo_legal_moves_from(const Position& p, Sq from) {
  PieceMoveList out;
  add_piece_moves(p, from, out);
  return out;
}

PieceMoveList castling_moves(const Position& p) {
  PieceMoveList out;
  add_castling_moves(p, out);
  return out;
}

bool keeps_king_safe(const Position& p, const Move& m) {
  Position after;
  return keeps_king_safe(p, m, after);
}

// `after` receives the position after the move whatever the answer, so a caller can go on from it
// without playing the move again.
bool keeps_king_safe(const Position& p, const Move& m, Position& after) {
  after = p;
  after.play(m);
  // Asks about the side that moved, taken from the position before the move.
  return !after.in_check(p.side_to_move);
}

MoveList legal_moves(const Position& p) {
  MoveList out;
  for (const Move& m : pseudo_legal_moves(p)) {
    if (keeps_king_safe(p, m)) out.push(m);
  }
  return out;
}

namespace {

// The side to move's pieces of a kind that step to `to` by one of the steps (which are their
// own reverses).
template <class List>
void add_steppers_to(const Position& p, PieceType type, Sq to, const reach::TargetTable& steps,
                     List& out) {
  // Knight and king steps work both ways, so the squares reached from `to` are also those that can
  // reach it.
  const reach::Targets& from = steps[static_cast<std::size_t>(to.index())];
  for (int k = 0; k < from.count; ++k) {
    const Sq s = Sq::at_index(from.to[k]);
    if (p.at(s).is(p.side_to_move, type)) out.push({s, to});
  }
}

// The first piece along each of the directions from `to`, when it is the side to move's of
// that kind: the way between is clear.
template <class List>
void add_sliders_to(const Position& p, PieceType type, Sq to, int first_direction, List& out) {
  for (int d = first_direction; d < 8; d += 2) {
    const reach::Ray& ray =
        reach::rays[static_cast<std::size_t>(to.index())][static_cast<std::size_t>(d)];
    for (int k = 0; k < ray.length; ++k) {
      const Sq s = Sq::at_index(ray.to[k]);
      const Piece found = p.at(s);
      // Empty squares are passed over; the first piece found decides the ray, since any other
      // piece blocks whatever stands behind it.
      if (found.empty()) continue;
      if (found.is(p.side_to_move, type)) out.push({s, to});
      break;
    }
  }
}

// The pawn moves pawn_moves makes that end on `to`.
template <class List>
void add_pawns_to(const Position& p, Sq to, List& out) {
  const Colour us = p.side_to_move;
  const int dir = us == Colour::white ? 1 : -1;
  const Piece target = p.at(to);
  const auto ours = [&](Sq s) { return p.at(s).is(us, PieceType::pawn); };
  if (target.empty()) {
    // Steps against the pawn's direction, so for White these are the squares below `to`.
    const Sq one = to.offset(0, -dir);
    if (ours(one)) add_pawn_move(out, one, to, MoveKind::normal);
    const Sq two = to.offset(0, -2 * dir);
    // For White and e4, e3 must be empty and the pawn must stand on e2. The rank test refuses a
    // pawn that is two squares away but has left its starting rank.
    if (one.valid() && p.at(one).empty() && ours(two) && two.rank() == (dir > 0 ? 1 : 6)) {
      out.push({two, to, PieceType::none, MoveKind::double_push});
    }
  }
  for (int df : {-1, 1}) {
    // Captures are traced back the same way: a white pawn taking on d5 comes from c4 or e4.
    const Sq from = to.offset(df, -dir);
    if (!ours(from)) continue;
    if (!target.empty() && target.colour != us) add_pawn_move(out, from, to, MoveKind::normal);
    if (target.empty() && to == p.en_passant) {
      out.push({from, to, PieceType::none, MoveKind::en_passant});
    }
  }
}

}  // namespace

// Looked for backwards from the destination, so that no other move is generated.
PieceMoveList pseudo_legal_moves_to(const Position& p, PieceType type, Sq to) {
  PieceMoveList out;
  const Piece target = p.at(to);
  // A destination held by the mover's own piece can be reached by nothing, so the helpers need not
  // test for it.
  if (!to.valid() || (!target.empty() && target.colour == p.side_to_move)) return out;
  switch (type) {
    case PieceType::pawn:
      add_pawns_to(p, to, out);
      break;
    case PieceType::knight:
      add_steppers_to(p, type, to, reach::knight, out);
      break;
    case PieceType::king:
      add_steppers_to(p, type, to, reach::king, out);
      break;
    case PieceType::bishop:
      add_sliders_to(p, type, to, bishop_first_direction, out);
      break;
    case PieceType::rook:
      add_sliders_to(p, type, to, rook_first_direction, out);
      break;
    case PieceType::queen:
      add_sliders_to(p, type, to, bishop_first_direction, out);
      add_sliders_to(p, type, to, rook_first_direction, out);
      break;
    case PieceType::none:
      break;
  }
  return out;
}

PieceMoveList legal_moves_to(const Position& p, PieceType type, Sq to) {
  PieceMoveList found = pseudo_legal_moves_to(p, type, to);
  // legal_moves' order: by the square moved from, a pawn's promotions as generated. The few
  // moves found are sorted in place, keeping the order of equals.
  Move* moves = found.begin();
  // An insertion sort; the strict comparison never swaps two moves from the same square, which
  // keeps the four promotions in order.
  for (std::size_t i = 1; i < found.size(); ++i) {
    for (std::size_t j = i; j > 0 && moves[j - 1].from.index() > moves[j].from.index(); --j) {
      std::swap(moves[j - 1], moves[j]);
    }
  }
  PieceMoveList out;
  const auto take = [&](const Move& m) {
    // The destination test matters for castling, as castling_moves gives both sides whatever `to`
    // is.
    if (m.to == to && keeps_king_safe(p, m)) out.push(m);
  };
  for (const Move& m : found) take(m);
  // Castling moves are taken after the sorted ones, to match their place in legal_moves.
  if (type == PieceType::king) {
    for (const Move& m : castling_moves(p)) take(m);
  }
  return out;
}

bool has_legal_move(const Position& p) {
  const auto any_safe = [&](const PieceMoveList& moves) {
    for (const Move& m : moves) {
      if (keeps_king_safe(p, m)) return true;
    }
    return false;
  };
  // Works square by square and returns at the first safe move, so the full list is built only when
  // no move is found.
  for (int i = 0; i < 64; ++i) {
    if (any_safe(pseudo_legal_moves_from(p, Sq::at_index(i)))) return true;
  }
  return any_safe(castling_moves(p));
}

// Check alone separates mate from stalemate, and the cheaper check test spares the move search
// when it already settles the answer.
bool is_checkmate(const Position& p) {
  return p.in_check() && !has_legal_move(p);
}

bool is_stalemate(const Position& p) {
  return !p.in_check() && !has_legal_move(p);
}

}  // namespace boardvue::chess
