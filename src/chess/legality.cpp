/*
 * Explains why a move is not legal by testing it in stages and returning the first reason found.
 * Castling has its own chain of tests; other moves go through the squares, then the piece's way of
 * moving, then the safety of the king. The order of tests matters, because later reasons are
 * worded on the assumption that the earlier ones do not apply.
 */
#include "chess/legality.h"

#include "chess/movegen.h"

namespace boardvue::chess {

namespace {

std::string why_castling_illegal(const Position& p, bool long_side) {
  const Colour us = p.side_to_move;
  const Colour them = opposite(us);
  const int rank = us == Colour::white ? 0 : 7;
  const int rook_file = long_side ? 0 : 7;
  if (!p.at(Sq(4, rank)).is(us, PieceType::king)) return "castling without the king on its square";
  if (!p.at(Sq(rook_file, rank)).is(us, PieceType::rook)) {
    return "castling without the rook in its corner";
  }
  const std::uint8_t right = us == Colour::white ? (long_side ? white_long : white_short)
                                                 : (long_side ? black_long : black_short);
  if (!(p.castling & right)) return "castling after the king or the rook has moved";
  const int step = long_side ? -1 : 1;
  // Checks each square between king and rook, so for long castling the b-file must be empty too.
  // The attack tests below cover only the squares the king stands on, crosses and reaches.
  for (int f = 4 + step; f != rook_file; f += step) {
    if (!p.at(Sq(f, rank)).empty()) return "castling over a piece";
  }
  if (p.in_check(us)) return "castling out of check";
  if (p.attacked(Sq(4 + step, rank), them)) return "castling through check";
  if (p.attacked(Sq(4 + 2 * step, rank), them)) return "castling into check";
  return "";
}

bool follows_piece_rules(const Position& p, const Move& m) {
  for (const Move& candidate : pseudo_legal_moves(p)) {
    // A promotion left unnamed matches any promotion on those squares. Castling is excluded, so a
    // king going two squares as an ordinary move is refused.
    if (candidate.from == m.from && candidate.to == m.to && !candidate.is_castle() &&
        (candidate.promotion == m.promotion || m.promotion == PieceType::none)) {
      return true;
    }
  }
  return false;
}

std::string why_rules_broken(const Position& p, const Move& m) {
  const Piece piece = p.at(m.from);
  const bool changes_file = m.from.file() != m.to.file();
  // A pawn going diagonally to an empty square can only be meant as en passant.
  if (piece.type == PieceType::pawn && changes_file && p.at(m.to).empty()) {
    return "an en passant capture the previous move does not allow";
  }
  return "the piece cannot move there";
}

}  // namespace

std::string why_illegal(const Position& p, const Move& m) {
  if (m.kind == MoveKind::null_move) return "a null move";
  if (m.is_castle()) return why_castling_illegal(p, m.kind == MoveKind::castle_long);
  const Piece piece = p.at(m.from);
  if (piece.empty()) return "no piece on the from-square";
  if (piece.colour != p.side_to_move) return "it moves a piece of the side not to move";
  const Piece target = p.at(m.to);
  if (!target.empty() && target.colour == piece.colour)
    return "it captures a piece of its own side";
  if (!follows_piece_rules(p, m)) return why_rules_broken(p, m);
  // The caller may give only squares, so en passant gets its kind here, before the move is played
  // to test the king.
  Move made = m;
  if (piece.type == PieceType::pawn && m.from.file() != m.to.file() && target.empty()) {
    made.kind = MoveKind::en_passant;
  }
  if (keeps_king_safe(p, made)) return "";
  if (piece.type == PieceType::king) return "the king moves into check";
  // The king was already attacked before the move and still is; otherwise the move itself opened
  // the line.
  if (p.in_check()) return "it leaves the king in check";
  return "a pinned piece moved";
}

}  // namespace boardvue::chess
