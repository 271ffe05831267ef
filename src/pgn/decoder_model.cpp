/*
 * Chooses for each move a spelling from which the replay's decoder, as modelled here, finds the
 * right piece. The model keeps twelve slots for rooks, knights and bishops, filled by standard()
 * or setup(); kings, queens and pawns are looked up on the board instead. write() tries words
 * through resolves(), which changes nothing, and hands the first that works to carry_out(), which
 * updates the slots. Moves must therefore be written in game order, each with the position before
 * it. The searches follow the decoder's rules and not those of chess, so a legal move can turn out
 * unwritable, and cannot_hold then says why.
 */
#include "pgn/decoder_model.h"

#include <cstdlib>
#include <utility>

#include "chess/san.h"

namespace boardvue::pgn {

using chess::Colour;
using chess::Move;
using chess::MoveKind;
using chess::PieceType;
using chess::Position;
using chess::Sq;

namespace {

// White has slots 0 to 5 and black 6 to 11. Within a side come two rooks, two knights, the
// light-square bishop and the dark-square one, so black's dark-square bishop is 6 + 4 + 1 = 11.
constexpr int white_base = 0;
constexpr int black_base = 6;
constexpr int rook_offset = 0;
constexpr int knight_offset = 2;
constexpr int light_bishop_offset = 4;

int side_base(Colour c) {
  return c == Colour::white ? white_base : black_base;
}

// A square off the board gives an empty piece, so a search may step past the edge without a test
// of its own.
chess::Piece piece_on(const Position& p, int square) {
  if (square < 0 || square > 63) return {};
  return p.at(Sq(square / 8, square % 8));
}

// Squares are numbered up the files: a1 is 0, a8 is 7, b1 is 8, and e4 is 4 * 8 + 3 = 35. It must
// agree with decoder_square().
int square_of(char file, char rank) {
  return (file - 'a') * 8 + (rank - '1');
}

// a1 gives 0 + 0, even, so dark; e4 gives 4 + 3 = 7, odd, so light.
bool is_dark(int square) {
  return (square / 8 + square % 8) % 2 == 0;
}

// The reader drops every 'x' and '+' before the decoder sees a word.
std::string decoder_form(const std::string& word) {
  // "Raxe1+" becomes "Rae1". With these signs gone, a word of four characters has exactly one
  // naming character, which is what the resolve functions test for.
  std::string out;
  for (char c : word) {
    if (c != 'x' && c != '+') out += c;
  }
  return out;
}

std::string entry_of(char letter, const Move& m) {
  // Nine characters with fixed places, of which only the letter and the two squares are filled in:
  // " Ng1-f3  ".
  std::string entry = " ?a1-a1  ";
  entry[1] = letter;
  entry[2] = m.from.file_letter();
  entry[3] = m.from.rank_digit();
  entry[5] = m.to.file_letter();
  entry[6] = m.to.rank_digit();
  return entry;
}

int rank_index(char digit) {
  return digit >= '1' && digit <= '8' ? digit - '1' : 8;
}

bool is_knight_distance(int d) {
  // One file and two ranks make 8 - 2 = 6 or 8 + 2 = 10; two files and one rank make 16 - 1 = 15
  // or 16 + 1 = 17. Other pairs of squares share these differences, such as a1 and a7 with 6, so
  // resolve_knight() also compares the ranks.
  return d == 6 || d == 10 || d == 15 || d == 17;
}

// The first square the decoder's board search meets with this piece.
int first_square_of(const Position& p, Colour c, PieceType t) {
  // The order is a1 to a8, then b1 and on. Of two queens on a8 (7) and b1 (8), the one on a8 is
  // found.
  for (int s = 0; s < 64; ++s) {
    if (piece_on(p, s).is(c, t)) return s;
  }
  return -1;
}

// The pawn the decoder's push takes: one or two squares behind the destination, either colour.
int pushed_pawn(const Position& p, int to) {
  // For white's e4 (35) it looks at e3 (34) and then e2 (33); black's step goes the other way.
  const int step = p.side_to_move == Colour::white ? -1 : 1;
  for (int s : {to + step, to + 2 * step}) {
    if (piece_on(p, s).type == PieceType::pawn) return s;
  }
  return -1;
}

// The ways of naming a piece between its letter and the destination, in the order tried.
std::string piece_naming(const Position& p, const Move& m, int way) {
  // For a knight going from b1 to d2, ways 1 to 3 give "Nd2", "Nbd2" and "N1d2".
  switch (way) {
    case 0:
      return chess::disambiguation(p, m);
    case 1:
      return "";
    case 2:
      return std::string(1, m.from.file_letter());
    default:
      return std::string(1, m.from.rank_digit());
  }
}

}  // namespace

int decoder_square(Sq s) {
  return s.file() * 8 + s.rank();
}

DecoderModel DecoderModel::standard() {
  // Read the two strings column by column: a1, h1, b1, g1, f1, c1, then a8, h8, b8, g8, c8, f8.
  // The bishops swap places for black because c8 is a light square and f8 a dark one. carry_out()
  // relies on the a-file rook coming first in its pair.
  static constexpr char files[] = "ahbgfcahbgcf";
  static constexpr char ranks[] = "111111888888";
  DecoderModel model;
  for (int k = 0; k < 12; ++k) {
    model.slots_[k] = {files[k], ranks[k], square_of(files[k], ranks[k])};
  }
  return model;
}

DecoderModel DecoderModel::setup(const Position& p, std::vector<std::string>& records,
                                 std::string& cannot_hold) {
  static constexpr PieceType order[] = {PieceType::king,   PieceType::queen,  PieceType::rook,
                                        PieceType::knight, PieceType::bishop, PieceType::pawn};
  DecoderModel model;
  for (Colour c : {Colour::white, Colour::black}) {
    // A queen has no slot and is found by searching the board, which can tell only one for each
    // side.
    if (p.count(c, PieceType::queen) > 1) cannot_hold = "a second queen";
    for (PieceType t : order) {
      for (int s = 0; s < 64; ++s) {
        if (!piece_on(p, s).is(c, t)) continue;
        const Sq sq(s / 8, s % 8);
        records.push_back(std::string(c == Colour::white ? "W" : "B") + chess::piece_letter(t) +
                          sq.name());
        // The record is added before this, so `records` lists every piece even when one is
        // refused. If several are, the last reason stands; if none is, cannot_hold stays as the
        // caller passed it.
        const std::string refused = model.place(c, t, sq);
        if (!refused.empty()) cannot_hold = refused;
      }
    }
  }
  return model;
}

// The slot a setup record gives its rook, knight or bishop: the first free one of the pair,
// or the one of the bishop's square colour.
std::string DecoderModel::place(Colour c, PieceType t, Sq sq) {
  const int s = decoder_square(sq);
  const int base = side_base(c);
  // Stays -1 for kings, queens and pawns, which are accepted without a slot. In a slot, 'x' as the
  // file marks it as free.
  int slot = -1;
  if (t == PieceType::bishop) {
    slot = base + light_bishop_offset + (is_dark(s) ? 1 : 0);
    if (slots_[slot].file != 'x') return "a second bishop on one square colour";
  } else if (t == PieceType::rook || t == PieceType::knight) {
    slot = base + (t == PieceType::rook ? rook_offset : knight_offset);
    // setup() brings pieces in square order, so of rooks on d1 (24) and f1 (40), the one on d1
    // gets the first slot.
    if (slots_[slot].file != 'x') ++slot;
    if (slots_[slot].file != 'x') return t == PieceType::rook ? "a third rook" : "a third knight";
  }
  if (slot >= 0) slots_[slot] = {sq.file_letter(), sq.rank_digit(), s};
  return "";
}

int DecoderModel::resolve_rook(const Position& p, const std::string& word) const {
  const int s = side_base(p.side_to_move) + rook_offset;
  if (word.size() == 4) {
    const char c = word[1];
    // One character may match as file or as rank, and reach is not checked. A captured rook's slot
    // keeps its old rank and can still match by it; resolves() then rejects the word, since the
    // slot's file is 'x'.
    if (slots_[s].file == c || slots_[s].rank == c) return s;
    if (slots_[s + 1].file == c || slots_[s + 1].rank == c) return s + 1;
    return -1;
  }
  const char to_file = word[word.size() - 2];
  const char to_rank = word[word.size() - 1];
  const int to = square_of(to_file, to_rank);
  int found = -1, candidates = 0;
  for (int t = s; t <= s + 1; ++t) {
    const OfficerSlot& slot = slots_[t];
    if (slot.file == 'x' || (to_file != slot.file && to_rank != slot.rank)) continue;
    // Neighbours on a file differ by 1 and on a rank by 8. From a1 (0) to d1 (24) the squares
    // looked at are 8 and 16, both ends left out.
    const int step = to_file == slot.file ? 1 : 8;
    bool clear = true;
    for (int q = std::min(slot.square, to) + step; q < std::max(slot.square, to); q += step) {
      clear = clear && piece_on(p, q).empty();
    }
    if (!clear) continue;
    found = t;
    ++candidates;
  }
  // Two rooks that reach the square make the word ambiguous. Pins play no part, so a pinned rook
  // counts too, and a word that suffices in chess can fail here; write() then goes on to a more
  // explicit one.
  return candidates == 1 ? found : -1;
}

int DecoderModel::resolve_knight(const Position& p, const std::string& word) const {
  const int s = side_base(p.side_to_move) + knight_offset;
  if (word.size() == 4) {
    const char c = word[1];
    // The second slot is asked first, the reverse of the rooks. With knights on b1 and g1 in the
    // standard slots, "N1d2" picks g1, so resolves() turns it down for the knight on b1, while
    // "Nbd2" finds it.
    if (slots_[s + 1].file == c || slots_[s + 1].rank == c) return s + 1;
    if (slots_[s].file == c || slots_[s].rank == c) return s;
    return -1;
  }
  const char to_rank = word[word.size() - 1];
  const int to = square_of(word[word.size() - 2], to_rank);
  int found = -1, candidates = 0;
  for (int t = s; t <= s + 1; ++t) {
    const OfficerSlot& slot = slots_[t];
    if (slot.file == 'x' || !is_knight_distance(std::abs(slot.square - to))) continue;
    const int ranks = std::abs(rank_index(slot.rank) - rank_index(to_rank));
    if (ranks != 1 && ranks != 2) continue;
    found = t;
    ++candidates;
  }
  return candidates == 1 ? found : -1;
}

int DecoderModel::resolve_bishop(const Position& p, const std::string& word) const {
  const int to = square_of(word[word.size() - 2], word[word.size() - 1]);
  // The colour of the destination alone decides, as there is one slot for each square colour; a
  // naming character or a blocked path changes nothing.
  const int s = side_base(p.side_to_move) + light_bishop_offset + (is_dark(to) ? 1 : 0);
  return slots_[s].file == 'x' ? -1 : s;
}

// Tells whether `word` leads the decoder to the piece that really moves. `slot` is set for a rook,
// knight or bishop and stays -1 for the rest, which is how carry_out() knows that no slot moves.
bool DecoderModel::resolves(const Position& p, const Move& m, const std::string& word,
                            int& slot) const {
  const std::string w = decoder_form(word);
  const chess::Piece piece = p.at(m.from);
  const int from = decoder_square(m.from);
  slot = -1;
  switch (piece.type) {
    case PieceType::rook:
      slot = resolve_rook(p, w);
      break;
    case PieceType::knight:
      slot = resolve_knight(p, w);
      break;
    case PieceType::bishop:
      slot = resolve_bishop(p, w);
      break;
    case PieceType::queen:
    case PieceType::king:
      return first_square_of(p, piece.colour, piece.type) == from;
    case PieceType::pawn:
      // A capture names its from-square by file and rank; a push is found on the board.
      if (m.from.file() != m.to.file()) return true;
      return pushed_pawn(p, decoder_square(m.to)) == from;
    case PieceType::none:
      return false;
  }
  // Finding some slot is not enough: file, rank and square must all be those of the moving piece,
  // which also rules out a captured one.
  return slot >= 0 && slots_[slot].file == m.from.file_letter() &&
         slots_[slot].rank == m.from.rank_digit() && slots_[slot].square == from;
}

bool DecoderModel::finds(const Position& p, const Move& m, const std::string& word) const {
  int slot = -1;
  return resolves(p, m, word, slot);
}

// The slot the decoder gives a promoted rook, knight or bishop; -1 when none is free.
int DecoderModel::promotion_slot(const Position& p, const Move& m) const {
  const int base = side_base(p.side_to_move);
  // Any kind but knight and bishop ends up at the rook pair, so callers must leave out queens and
  // moves without promotion.
  int first = base + rook_offset;
  if (m.promotion == PieceType::knight) first = base + knight_offset;
  if (m.promotion == PieceType::bishop) {
    // The promotion square sets the bishop's colour: e8 is 4 + 7 = 11, odd, so it needs the
    // light-square slot.
    const int s = base + light_bishop_offset + (is_dark(decoder_square(m.to)) ? 1 : 0);
    return slots_[s].file == 'x' ? s : -1;
  }
  if (slots_[first].file == 'x') return first;
  return slots_[first + 1].file == 'x' ? first + 1 : -1;
}

std::string DecoderModel::promotion_refused(const Position& p, const Move& m) const {
  switch (m.promotion) {
    case PieceType::queen:
      // Queens are counted on the board, having no slots, so a pawn can become one only after its
      // side's queen is gone.
      return p.count(p.side_to_move, PieceType::queen) > 0 ? "a second queen" : "";
    case PieceType::rook:
      return promotion_slot(p, m) < 0 ? "a third rook" : "";
    case PieceType::knight:
      return promotion_slot(p, m) < 0 ? "a third knight" : "";
    case PieceType::bishop:
      return promotion_slot(p, m) < 0 ? "a second bishop on one square colour" : "";
    default:
      return "";
  }
}

// `p` is the position before the move, and `slot` is what resolves() found for it.
void DecoderModel::carry_out(const Position& p, const Move& m, int slot) {
  const int to = decoder_square(m.to);
  const bool white = p.side_to_move == Colour::white;
  if (m.is_castle()) {
    const bool long_side = m.kind == MoveKind::castle_long;
    // Slot 0 of a side is the a-file rook in the standard setup and slot 1 the h-file one.
    // Castling leaves the rook on its rank, so only file and square change; the king has no slot.
    const int rook_slot = (white ? white_base : black_base) + (long_side ? 0 : 1);
    slots_[rook_slot].file = long_side ? 'd' : 'f';
    slots_[rook_slot].square = square_of(slots_[rook_slot].file, white ? '1' : '8');
    return;
  }
  const int opponent = side_base(chess::opposite(p.side_to_move));
  // Only the file is marked; rank and square keep their old values. An en passant capture finds
  // nothing here, and needs nothing, since pawns have no slots.
  for (int t = opponent; t < opponent + 6; ++t) {
    if (slots_[t].square == to) slots_[t].file = 'x';
  }
  const OfficerSlot arrived{m.to.file_letter(), m.to.rank_digit(), to};
  if (slot >= 0) slots_[slot] = arrived;
  if (m.promotion != PieceType::none && m.promotion != PieceType::queen) {
    const int s = promotion_slot(p, m);
    if (s >= 0) slots_[s] = arrived;
  }
}

WrittenMove DecoderModel::write(const Position& p, const Move& m, const Position& after,
                                std::string& cannot_hold) {
  // Taken from the position after the move, so `after` must be the result of playing `m` on `p`.
  // Mate is written as a check too.
  const std::string check = after.in_check() ? "+" : "";
  if (m.is_castle()) {
    const bool long_side = m.kind == MoveKind::castle_long;
    carry_out(p, m, -1);
    return {(long_side ? "0-0-0" : "0-0") + check, long_side ? " 0-0-0   " : " 0-0     "};
  }
  const chess::Piece piece = p.at(m.from);
  const bool capture = !p.at(m.to).empty() || m.kind == MoveKind::en_passant;
  std::string entry = entry_of(chess::piece_letter(piece.type), m);
  // The slots change only for a word that resolves, so a failed attempt leaves the model ready for
  // the next one.
  const auto written = [&](const std::string& word) {
    int slot = -1;
    if (!resolves(p, m, word, slot)) return false;
    carry_out(p, m, slot);
    return true;
  };
  if (piece.type == PieceType::pawn) {
    // Asked before any word is tried, so a refused promotion leaves the slots as they were.
    cannot_hold = promotion_refused(p, m);
    if (!cannot_hold.empty()) return {};
    std::string word = capture ? std::string{m.from.file_letter(), 'x'} : "";
    word += m.to.name();
    if (m.promotion != PieceType::none) {
      // A pawn from e7 that takes on d8, becomes a queen and gives check is written "exd8=Q+",
      // with the entry "Pe7-d8=Q".
      word += std::string("=") + chess::piece_letter(m.promotion);
      entry = "P" + m.from.name() + "-" + m.to.name() + "=" + chess::piece_letter(m.promotion);
    }
    if (m.kind == MoveKind::en_passant) entry = "P" + m.from.name() + "-" + m.to.name() + "ep ";
    word += check;
    if (written(word)) return {std::move(word), std::move(entry)};
  } else {
    // The standard disambiguation first, then every other way of naming the piece; each is
    // made only when the ones before it fail.
    const std::string tail = (capture ? "x" : "") + m.to.name() + check;
    const char letter = chess::piece_letter(piece.type);
    for (int way = 0; way < 4; ++way) {
      std::string word = letter + piece_naming(p, m, way) + tail;
      if (written(word)) return {std::move(word), std::move(entry)};
    }
  }
  cannot_hold = "no way of writing the move lets the replay find its piece";
  return {};
}

// A null move is a king that stays where it is: for a king on e1 the entry is " Ke1-e1  ", while
// the word names no square. No slot changes, so the model needs no update.
WrittenMove DecoderModel::write_null(const Position& p) const {
  const int king = first_square_of(p, p.side_to_move, PieceType::king);
  const std::string square = king < 0 ? "" : Sq(king / 8, king % 8).name();
  return {"K", " K" + square + "-" + square + "  "};
}

}  // namespace boardvue::pgn
