#include "chess/movegen.h"

namespace boardvue::chess {

namespace {

constexpr int knight_jumps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                    {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int king_steps[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                  {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int rook_rays[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
constexpr int bishop_rays[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
constexpr PieceType promotions[4] = {PieceType::queen, PieceType::rook, PieceType::bishop,
                                     PieceType::knight};

void add_pawn_move(MoveList& out, Square from, Square to, MoveKind kind) {
  if (to.rank() == 0 || to.rank() == 7) {
    for (PieceType t : promotions) out.push({from, to, t, kind});
  } else {
    out.push({from, to, PieceType::none, kind});
  }
}

void pawn_moves(const Position& p, Square from, MoveList& out) {
  const Colour us = p.side_to_move;
  const int dir = us == Colour::white ? 1 : -1;
  const Square one = from.offset(0, dir);
  if (one.valid() && p.at(one).empty()) {
    add_pawn_move(out, from, one, MoveKind::normal);
    const int start_rank = us == Colour::white ? 1 : 6;
    const Square two = from.offset(0, 2 * dir);
    if (from.rank() == start_rank && p.at(two).empty()) {
      out.push({from, two, PieceType::none, MoveKind::double_push});
    }
  }
  for (int df : {-1, 1}) {
    const Square to = from.offset(df, dir);
    if (!to.valid()) continue;
    const Piece target = p.at(to);
    if (!target.empty() && target.colour != us) add_pawn_move(out, from, to, MoveKind::normal);
    if (target.empty() && to == p.en_passant) {
      out.push({from, to, PieceType::none, MoveKind::en_passant});
    }
  }
}

void step_moves(const Position& p, Square from, const int (&steps)[8][2], MoveList& out) {
  for (const auto& s : steps) {
    const Square to = from.offset(s[0], s[1]);
    if (!to.valid()) continue;
    const Piece target = p.at(to);
    if (target.empty() || target.colour != p.side_to_move) out.push({from, to});
  }
}

void slide_moves(const Position& p, Square from, const int (&rays)[4][2], MoveList& out) {
  for (const auto& r : rays) {
    for (Square to = from.offset(r[0], r[1]); to.valid(); to = to.offset(r[0], r[1])) {
      const Piece target = p.at(to);
      if (target.empty() || target.colour != p.side_to_move) out.push({from, to});
      if (!target.empty()) break;
    }
  }
}

// The king may not castle out of, through or (checked later) into check.
void castling_moves(const Position& p, MoveList& out) {
  const Colour us = p.side_to_move;
  const int rank = us == Colour::white ? 0 : 7;
  const Square king_from(4, rank);
  if (!p.at(king_from).is(us, PieceType::king)) return;
  const Colour them = opposite(us);
  const std::uint8_t short_right = us == Colour::white ? white_short : black_short;
  const std::uint8_t long_right = us == Colour::white ? white_long : black_long;
  if ((p.castling & (short_right | long_right)) == 0 || p.attacked(king_from, them)) return;
  if ((p.castling & short_right) && p.at(Square(7, rank)).is(us, PieceType::rook) &&
      p.at(Square(5, rank)).empty() && p.at(Square(6, rank)).empty() &&
      !p.attacked(Square(5, rank), them)) {
    out.push({king_from, Square(6, rank), PieceType::none, MoveKind::castle_short});
  }
  if ((p.castling & long_right) && p.at(Square(0, rank)).is(us, PieceType::rook) &&
      p.at(Square(1, rank)).empty() && p.at(Square(2, rank)).empty() &&
      p.at(Square(3, rank)).empty() && !p.attacked(Square(3, rank), them)) {
    out.push({king_from, Square(2, rank), PieceType::none, MoveKind::castle_long});
  }
}

}  // namespace

MoveList pseudo_legal_moves(const Position& p) {
  MoveList out;
  for (int i = 0; i < 64; ++i) {
    const Square from = Square::at_index(i);
    const Piece piece = p.at(from);
    if (piece.empty() || piece.colour != p.side_to_move) continue;
    switch (piece.type) {
      case PieceType::pawn:
        pawn_moves(p, from, out);
        break;
      case PieceType::knight:
        step_moves(p, from, knight_jumps, out);
        break;
      case PieceType::king:
        step_moves(p, from, king_steps, out);
        break;
      case PieceType::bishop:
        slide_moves(p, from, bishop_rays, out);
        break;
      case PieceType::rook:
        slide_moves(p, from, rook_rays, out);
        break;
      case PieceType::queen:
        slide_moves(p, from, bishop_rays, out);
        slide_moves(p, from, rook_rays, out);
        break;
      case PieceType::none:
        break;
    }
  }
  castling_moves(p, out);
  return out;
}

bool keeps_king_safe(const Position& p, const Move& m) {
  Position after = p;
  after.play(m);
  return !after.in_check(p.side_to_move);
}

MoveList legal_moves(const Position& p) {
  MoveList out;
  for (const Move& m : pseudo_legal_moves(p)) {
    if (keeps_king_safe(p, m)) out.push(m);
  }
  return out;
}

bool is_checkmate(const Position& p) {
  return p.in_check() && legal_moves(p).empty();
}

bool is_stalemate(const Position& p) {
  return !p.in_check() && legal_moves(p).empty();
}

}  // namespace boardvue::chess
