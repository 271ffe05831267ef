/*
 * Converts between moves and their notation, with the position supplying what the text leaves out.
 * Writing builds the text from the board before the move, then plays it on a copy to learn whether
 * it gives check or mate. Reading strips the decorations, turns the rest into a set of constraints
 * and compares them with the legal moves, so a text is accepted only when exactly one move fits.
 */
#include "chess/san.h"

#include <cctype>

#include "chess/movegen.h"

namespace boardvue::chess {

namespace {

bool is_file(char c) {
  return c >= 'a' && c <= 'h';
}
bool is_rank(char c) {
  return c >= '1' && c <= '8';
}

bool is_capture(const Position& p, const Move& m) {
  return m.kind == MoveKind::en_passant || !p.at(m.to).empty();
}

// A text that is nothing but the suffix is left whole.
std::string_view strip_suffix(std::string_view s, std::string_view suffix) {
  if (s.size() > suffix.size() && s.substr(s.size() - suffix.size()) == suffix) {
    s.remove_suffix(suffix.size());
  }
  return s;
}

std::string_view strip_marks(std::string_view s) {
  while (!s.empty() && std::string_view("+#!?").find(s.back()) != std::string_view::npos) {
    s.remove_suffix(1);
  }
  return s;
}

// What a move text asks for; unset parts match anything.
struct Wanted {
  PieceType piece = PieceType::pawn;
  Sq to;
  int from_file = -1;
  int from_rank = -1;
  PieceType promotion = PieceType::none;
};

// Takes a promotion piece off the end: Q, =Q, =q, (Q) or /Q.
PieceType take_promotion(std::string_view& s) {
  if (s.size() >= 3 && s.back() == ')' && s[s.size() - 3] == '(') {
    const PieceType t = piece_from_letter(s[s.size() - 2]);
    s.remove_suffix(3);
    return t == PieceType::none ? PieceType::king : t;  // king: refused below
  }
  if (s.size() < 3) return PieceType::none;
  const char last = s.back();
  const char before = s[s.size() - 2];
  PieceType t = piece_from_letter(last);
  if (before == '=') t = piece_from_letter(static_cast<char>(std::toupper(last)));
  if (t == PieceType::none || (before != '=' && before != '/' && !is_rank(before))) {
    return PieceType::none;
  }
  s.remove_suffix(before == '=' || before == '/' ? 2 : 1);
  return t;
}

// Works inward from both ends: promotion, destination and separator come off the back, then piece,
// file and rank off the front. Nbxd2 gives d2, then a knight from file 1 with the rank left open.
// Anything left over makes the text invalid.
bool read_wanted(std::string_view s, Wanted& w) {
  w.promotion = take_promotion(s);
  if (w.promotion == PieceType::king || w.promotion == PieceType::pawn) return false;
  if (s.size() < 2) return false;
  const auto to = Sq::parse(s[s.size() - 2], s[s.size() - 1]);
  if (!to) return false;
  w.to = *to;
  s.remove_suffix(2);
  if (!s.empty() && (s.back() == 'x' || s.back() == ':' || s.back() == '-')) s.remove_suffix(1);
  // Case matters: B is a bishop, while b is a file, as in bxc3.
  if (!s.empty() && std::isupper(static_cast<unsigned char>(s.front()))) {
    w.piece = piece_from_letter(s.front());
    if (w.piece == PieceType::none) return false;
    s.remove_prefix(1);
  }
  if (!s.empty() && is_file(s.front())) {
    w.from_file = s.front() - 'a';
    s.remove_prefix(1);
  }
  if (!s.empty() && is_rank(s.front())) {
    w.from_rank = s.front() - '1';
    s.remove_prefix(1);
  }
  return s.empty() && (w.promotion == PieceType::none || w.piece == PieceType::pawn);
}

bool matches(const Position& p, const Move& m, const Wanted& w) {
  if (m.to != w.to || p.at(m.from).type != w.piece) return false;
  if (w.from_file >= 0 && m.from.file() != w.from_file) return false;
  if (w.from_rank >= 0 && m.from.rank() != w.from_rank) return false;
  // A pawn reaching the last rank without a named piece means a queen; a promotion named for a
  // move that makes none matches nothing.
  const PieceType promotion = w.promotion == PieceType::none && m.promotion != PieceType::none
                                  ? PieceType::queen
                                  : w.promotion;
  return m.promotion == promotion;
}

// On an ambiguous text the move holds the last match, so ok must be checked before using it.
SanResult pick(const Position& p, const Wanted& w) {
  SanResult r;
  int found = 0;
  for (const Move& m : legal_moves_to(p, w.piece, w.to)) {
    if (!matches(p, m, w)) continue;
    r.move = m;
    ++found;
  }
  r.ok = found == 1;
  if (found == 0) r.error = "illegal move";
  if (found > 1) r.error = "ambiguous move";
  return r;
}

SanResult castling(const Position& p, bool long_side) {
  const MoveKind kind = long_side ? MoveKind::castle_long : MoveKind::castle_short;
  for (const Move& m : castling_moves(p)) {
    // castling_moves does not promise the king's safety, so it is tested here.
    if (m.kind == kind && keeps_king_safe(p, m)) return {true, m, ""};
  }
  return {false, {}, "illegal castling"};
}

}  // namespace

std::string disambiguation(const Position& p, const Move& m) {
  const PieceType type = p.at(m.from).type;
  bool rivals = false, same_file = false, same_rank = false;
  // The legal moves to the square but the move itself, whose own legality is never asked.
  const auto rival = [&](const Move& other) {
    // Moves from the same square are no rivals, which also leaves out the other promotions of one
    // pawn. A pinned piece is none either, as its move would expose the king.
    if (other.from == m.from || other.to != m.to || !keeps_king_safe(p, other)) return;
    rivals = true;
    same_file |= other.from.file() == m.from.file();
    same_rank |= other.from.rank() == m.from.rank();
  };
  for (const Move& other : pseudo_legal_moves_to(p, type, m.to)) rival(other);
  if (type == PieceType::king) {
    for (const Move& other : castling_moves(p)) rival(other);
  }
  if (!rivals) return "";
  // Rooks on a1 and f1 going to d1 differ by file, giving "a"; rooks on d1 and d5 going to d3
  // share it, giving "1".
  if (!same_file) return std::string(1, m.from.file_letter());
  if (!same_rank) return std::string(1, m.from.rank_digit());
  return m.from.name();
}

std::string to_san(const Position& p, const Move& m) {
  std::string out;
  if (m.kind == MoveKind::null_move) return "--";
  if (m.kind == MoveKind::castle_short) out = "O-O";
  if (m.kind == MoveKind::castle_long) out = "O-O-O";
  if (!m.is_castle()) {
    const PieceType type = p.at(m.from).type;
    const bool capture = is_capture(p, m);
    if (type == PieceType::pawn) {
      // The file is written for every pawn capture, rival or not: exd5.
      if (capture) out += m.from.file_letter();
    } else {
      out += piece_letter(type);
      out += disambiguation(p, m);
    }
    if (capture) out += 'x';
    out += m.to.name();
    if (m.promotion != PieceType::none) {
      out += '=';
      out += piece_letter(m.promotion);
    }
  }
  Position after = p;
  after.play(m);
  // play has passed the turn, so this asks about the opponent: in check with no legal reply is
  // mate.
  if (after.in_check()) out += has_legal_move(after) ? '+' : '#';
  return out;
}

SanResult parse_san(const Position& p, std::string_view text) {
  std::string_view s = strip_marks(text);
  // Marks may stand on either side of the suffix, as in exd6+e.p., so they are stripped again
  // after it.
  s = strip_marks(strip_suffix(strip_suffix(s, "e.p."), "ep"));
  if (s == "--") return {true, {Sq(), Sq(), PieceType::none, MoveKind::null_move}, ""};
  std::string castle(s);
  for (char& c : castle) {
    if (c == '0' || c == 'o') c = 'O';
  }
  // Five characters can only be O-O-O here.
  if (castle == "O-O" || castle == "O-O-O") return castling(p, castle.size() == 5);
  Wanted w;
  if (!read_wanted(s, w)) return {false, {}, "not a move"};
  return pick(p, w);
}

}  // namespace boardvue::chess
