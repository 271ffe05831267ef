/*
 * Sets up the board, changes it move by move and answers questions by scanning its 64 squares; no
 * king square or piece list is kept beside them. The attack test looks outward from the square
 * asked about through the tables of reach.h, and the check test combines it with the king search.
 * Moves change the position in place, so a caller that still needs the old one copies it first.
 */
#include "chess/position.h"

#include <bit>
#include <cstring>

#include "chess/reach.h"

namespace boardvue::chess {

namespace {

constexpr PieceType back_rank[8] = {PieceType::rook,   PieceType::knight, PieceType::bishop,
                                    PieceType::queen,  PieceType::king,   PieceType::bishop,
                                    PieceType::knight, PieceType::rook};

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
    p.put(Sq(f, 0), {back_rank[f], Colour::white});
    p.put(Sq(f, 1), {PieceType::pawn, Colour::white});
    p.put(Sq(f, 6), {PieceType::pawn, Colour::black});
    p.put(Sq(f, 7), {back_rank[f], Colour::black});
  }
  p.castling = white_short | white_long | black_short | black_long;
  return p;
}

// Asked once a move: four squares a word, the first king is the lowest square that matches.
Sq Position::king(Colour c) const {
  // On a big-endian machine the lowest square would sit in the highest lane, and the bit count
  // below would give the wrong square.
  static_assert(sizeof(Piece) == 2 && std::endian::native == std::endian::little);
  const Piece wanted{PieceType::king, c};
  std::uint16_t lane;
  std::memcpy(&lane, &wanted, sizeof lane);
  const std::uint64_t pattern = lane * 0x0001000100010001u;
  for (std::size_t w = 0; w < 16; ++w) {
    std::uint64_t word;
    std::memcpy(&word, &squares_[4 * w], sizeof word);
    // A lane becomes zero only where type and colour both match.
    const std::uint64_t x = word ^ pattern;
    // A lane of x that is zero is a king; the lowest one flagged is exact.
    const std::uint64_t zero = (x - 0x0001000100010001u) & ~x & 0x8000800080008000u;
    // For a king on g1 (index 6), w is 1 and lane 2 is flagged at bit 47: 4 + 47 / 16 = 6.
    if (zero != 0) return Sq::at_index(static_cast<int>(4 * w) + std::countr_zero(zero) / 16);
  }
  // With no such king, in_check gives false, since attacked refuses an invalid square.
  return Sq();
}

int Position::count(Colour c, PieceType t) const {
  int n = 0;
  for (const Piece& p : squares_) n += p.is(c, t) ? 1 : 0;
  return n;
}

bool Position::attacked(Sq s, Colour by) const {
  if (!s.valid()) return false;
  const auto i = static_cast<std::size_t>(s.index());
  const auto reached_by = [&](const reach::Targets& targets, PieceType type) {
    for (int k = 0; k < targets.count; ++k) {
      if (squares_[targets.to[k]].is(by, type)) return true;
    }
    return false;
  };
  // The table index is the attacker's colour: for e4 attacked by white it gives d3 and f3.
  if (reached_by(reach::pawn_attackers[by == Colour::white ? 0 : 1][i], PieceType::pawn) ||
      reached_by(reach::knight[i], PieceType::knight) ||
      reached_by(reach::king[i], PieceType::king)) {
    return true;
  }
  for (int d = 0; d < 8; ++d) {
    const PieceType slider = d % 2 == 0 ? PieceType::rook : PieceType::bishop;
    const reach::Ray& ray = reach::rays[i][static_cast<std::size_t>(d)];
    for (int k = 0; k < ray.length; ++k) {
      const Piece p = squares_[ray.to[k]];
      if (p.empty()) continue;
      if (p.colour == by && (p.type == slider || p.type == PieceType::queen)) return true;
      // The first piece met blocks the ray, whatever it is.
      break;
    }
  }
  return false;
}

void Position::lose_castling_rights(Sq changed) {
  // Played twice a move: the rights a square keeps, looked up.
  static constexpr std::array<std::uint8_t, 64> kept = [] {
    std::array<std::uint8_t, 64> table{};
    table.fill(white_short | white_long | black_short | black_long);
    table[Sq(4, 0).index()] &= ~(white_short | white_long);
    table[Sq(7, 0).index()] &= ~white_short;
    table[Sq(0, 0).index()] &= ~white_long;
    table[Sq(4, 7).index()] &= ~(black_short | black_long);
    table[Sq(7, 7).index()] &= ~black_short;
    table[Sq(0, 7).index()] &= ~black_long;
    return table;
  }();
  // Rights are only masked off, so a piece returning home restores nothing.
  if (changed.valid()) castling &= kept[static_cast<std::size_t>(changed.index())];
}

void Position::play(const Move& m) {
  const Colour mover = side_to_move;
  // An en passant chance lasts one move: it is dropped here, even for a null move, and set again
  // only by a double push.
  en_passant = Sq();
  side_to_move = opposite(mover);
  if (mover == Colour::black) ++fullmove_number;
  if (m.kind == MoveKind::null_move) {
    ++halfmove_clock;
    return;
  }
  const Piece piece = at(m.from);
  // Read before the board changes. The destination is empty in an en passant capture, so the kind
  // has to tell.
  const bool capture = !at(m.to).empty() || m.kind == MoveKind::en_passant;
  halfmove_clock = capture || piece.type == PieceType::pawn ? 0 : halfmove_clock + 1;

  // The pawn taken stands beside the mover: e5 to d6 clears d5.
  if (m.kind == MoveKind::en_passant) clear(Sq(m.to.file(), m.from.rank()));
  if (m.is_castle()) {
    const int rook_from = m.kind == MoveKind::castle_short ? 7 : 0;
    const int rook_to = m.kind == MoveKind::castle_short ? 5 : 3;
    const int rank = m.from.rank();
    // Only the rook moves here; the king follows as an ordinary piece below.
    put(Sq(rook_to, rank), at(Sq(rook_from, rank)));
    clear(Sq(rook_from, rank));
  }
  put(m.to, m.promotion == PieceType::none ? piece : Piece{m.promotion, mover});
  clear(m.from);
  if (m.kind == MoveKind::double_push) en_passant = m.from.offset(0, forward(mover));
  lose_castling_rights(m.from);
  // The destination counts too: a rook going from h1 to take on h8 ends short castling for both
  // sides.
  lose_castling_rights(m.to);
}

}  // namespace boardvue::chess
