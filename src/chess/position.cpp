#include "chess/position.h"

namespace boardvue::chess {

namespace {

constexpr PieceType back_rank[8] = {PieceType::rook,   PieceType::knight, PieceType::bishop,
                                    PieceType::queen,  PieceType::king,   PieceType::bishop,
                                    PieceType::knight, PieceType::rook};

constexpr int knight_jumps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                    {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int king_steps[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                  {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

int forward(Colour c) {
  return c == Colour::white ? 1 : -1;
}

}  // namespace

Position Position::empty() {
  return Position{};
}

Position Position::start() {
  Position p;
  for (int f = 0; f < 8; ++f) {
    p.put(Square(f, 0), {back_rank[f], Colour::white});
    p.put(Square(f, 1), {PieceType::pawn, Colour::white});
    p.put(Square(f, 6), {PieceType::pawn, Colour::black});
    p.put(Square(f, 7), {back_rank[f], Colour::black});
  }
  p.castling = white_short | white_long | black_short | black_long;
  return p;
}

void Position::put(Square s, Piece p) {
  if (s.valid()) squares_[s.index()] = p.empty() ? Piece{} : p;
}

Square Position::king(Colour c) const {
  for (int i = 0; i < 64; ++i) {
    if (squares_[i].is(c, PieceType::king)) return Square::at_index(i);
  }
  return Square();
}

int Position::count(Colour c, PieceType t) const {
  int n = 0;
  for (const Piece& p : squares_) n += p.is(c, t) ? 1 : 0;
  return n;
}

bool Position::attacked(Square s, Colour by) const {
  if (!s.valid()) return false;
  for (int df : {-1, 1}) {
    if (at(s.offset(df, -forward(by))).is(by, PieceType::pawn)) return true;
  }
  for (const auto& j : knight_jumps) {
    if (at(s.offset(j[0], j[1])).is(by, PieceType::knight)) return true;
  }
  for (const auto& k : king_steps) {
    if (at(s.offset(k[0], k[1])).is(by, PieceType::king)) return true;
  }
  for (const auto& d : king_steps) {
    const bool diagonal = d[0] != 0 && d[1] != 0;
    const PieceType slider = diagonal ? PieceType::bishop : PieceType::rook;
    for (Square t = s.offset(d[0], d[1]); t.valid(); t = t.offset(d[0], d[1])) {
      const Piece p = at(t);
      if (p.empty()) continue;
      if (p.colour == by && (p.type == slider || p.type == PieceType::queen)) return true;
      break;
    }
  }
  return false;
}

void Position::lose_castling_rights(Square changed) {
  if (changed == Square(4, 0)) castling &= ~(white_short | white_long);
  if (changed == Square(7, 0)) castling &= ~white_short;
  if (changed == Square(0, 0)) castling &= ~white_long;
  if (changed == Square(4, 7)) castling &= ~(black_short | black_long);
  if (changed == Square(7, 7)) castling &= ~black_short;
  if (changed == Square(0, 7)) castling &= ~black_long;
}

void Position::play(const Move& m) {
  const Colour mover = side_to_move;
  en_passant = Square();
  side_to_move = opposite(mover);
  if (mover == Colour::black) ++fullmove_number;
  if (m.kind == MoveKind::null_move) {
    ++halfmove_clock;
    return;
  }
  const Piece piece = at(m.from);
  const bool capture = !at(m.to).empty() || m.kind == MoveKind::en_passant;
  halfmove_clock = capture || piece.type == PieceType::pawn ? 0 : halfmove_clock + 1;

  if (m.kind == MoveKind::en_passant) clear(Square(m.to.file(), m.from.rank()));
  if (m.is_castle()) {
    const int rook_from = m.kind == MoveKind::castle_short ? 7 : 0;
    const int rook_to = m.kind == MoveKind::castle_short ? 5 : 3;
    const int rank = m.from.rank();
    put(Square(rook_to, rank), at(Square(rook_from, rank)));
    clear(Square(rook_from, rank));
  }
  put(m.to, m.promotion == PieceType::none ? piece : Piece{m.promotion, mover});
  clear(m.from);
  if (m.kind == MoveKind::double_push) en_passant = m.from.offset(0, forward(mover));
  lose_castling_rights(m.from);
  lose_castling_rights(m.to);
}

}  // namespace boardvue::chess
