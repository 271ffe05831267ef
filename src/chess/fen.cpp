/*
 * Converts between FEN text and a Position. Parsing splits the text into fields and reads them in
 * order into one result, stopping at the first error; the order matters, because castling rights
 * are checked against the placed pieces and the en passant square against the side to move as
 * well. A last check covers the kings, the pawns and the side not to move. Writing goes the other
 * way and puts out all six fields.
 */
#include "chess/fen.h"

#include <cctype>
#include <charconv>
#include <vector>

namespace boardvue::chess {

namespace {

std::vector<std::string_view> split_fields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  // Runs of blanks count as one separator, and the test on start keeps trailing blanks from adding
  // an empty field.
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) fields.push_back(text.substr(start, i - start));
  }
  return fields;
}

// Exactly eight ranks of eight squares: a ninth rank, a short one or anything after the
// board is refused, never dropped.
bool read_placement(std::string_view field, Position& p, std::string& error) {
  // FEN lists the eighth rank first, so rank counts down from 7 while file counts up.
  int rank = 7, file = 0;
  bool whole = true;
  for (char c : field) {
    if (c == '/') {
      // A slash must close a full rank and leave another to come; after rank 0 it would open a
      // ninth.
      whole = file == 8 && rank > 0;
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      // A digit skips that many empty squares: in "3p4" file goes 3, 4, 8. Going past 8, as "3p5"
      // does, is refused.
      file += c - '0';
      whole = file <= 8;
    } else {
      const PieceType t = piece_from_letter(static_cast<char>(std::toupper(c)));
      whole = t != PieceType::none && file < 8;
      if (whole) {
        p.put(Sq(file++, rank),
              {t, std::isupper(static_cast<unsigned char>(c)) ? Colour::white : Colour::black});
      }
    }
    if (!whole) break;
  }
  // Catches text that ends early, which no single character reveals: the last rank must be reached
  // and full.
  if (!whole || rank != 0 || file != 8) {
    error = "the piece placement does not describe eight ranks of eight squares";
    return false;
  }
  return true;
}

bool read_castling(std::string_view field, Position& p, std::string& error) {
  if (field == "-") return true;
  for (char c : field) {
    const std::size_t k = std::string_view("KQkq").find(c);
    // The letter's place gives its bit: K is 1, Q is 2, k is 4 and q is 8. to_fen relies on the
    // same order. A letter given twice is refused like an unknown one.
    const std::uint8_t right = k == std::string_view::npos ? 0 : static_cast<std::uint8_t>(1 << k);
    if (right == 0 || (p.castling & right)) {
      error = "bad castling field";
      return false;
    }
    p.castling |= right;
  }
  // Rights the pieces do not allow are dropped, as programs that export FEN often keep them.
  const auto allowed = [&](Colour c, int rook_file) {
    const int rank = c == Colour::white ? 0 : 7;
    // A right needs the king on the e-file and the rook in its corner, both on the side's own
    // first rank.
    return p.at(Sq(4, rank)).is(c, PieceType::king) &&
           p.at(Sq(rook_file, rank)).is(c, PieceType::rook);
  };
  if (!allowed(Colour::white, 7)) p.castling &= ~white_short;
  if (!allowed(Colour::white, 0)) p.castling &= ~white_long;
  if (!allowed(Colour::black, 7)) p.castling &= ~black_short;
  if (!allowed(Colour::black, 0)) p.castling &= ~black_long;
  return true;
}

bool read_en_passant(std::string_view field, Position& p, std::string& error) {
  if (field == "-") return true;
  const auto square = field.size() == 2 ? Sq::parse(field[0], field[1]) : std::nullopt;
  const Colour pusher = opposite(p.side_to_move);
  const int dir = pusher == Colour::white ? 1 : -1;
  // The double push must be visible on the board. With White to move and "e6", Black pushed: e6
  // and e7 must be empty and a black pawn must stand on e5.
  if (!square || square->rank() != (pusher == Colour::white ? 2 : 5) || !p.at(*square).empty() ||
      !p.at(square->offset(0, -dir)).empty() ||
      !p.at(square->offset(0, dir)).is(pusher, PieceType::pawn)) {
    error = "bad en passant square";
    return false;
  }
  p.en_passant = *square;
  return true;
}

bool read_number(std::string_view field, int& value) {
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole field must be used, so "12x" is refused, as are negative and overflowing numbers.
  return ec == std::errc() && end == field.data() + field.size() && value >= 0;
}

}  // namespace

bool check_material(const Position& p, std::string& error) {
  if (p.count(Colour::white, PieceType::king) != 1 ||
      p.count(Colour::black, PieceType::king) != 1) {
    error = "each side needs exactly one king";
    return false;
  }
  for (int f = 0; f < 8; ++f) {
    if (p.at(Sq(f, 0)).type == PieceType::pawn || p.at(Sq(f, 7)).type == PieceType::pawn) {
      error = "a pawn on the first or last rank";
      return false;
    }
  }
  // Such a position would let the side to move capture the king.
  if (p.in_check(opposite(p.side_to_move))) {
    error = "the side not to move is in check";
    return false;
  }
  return true;
}

FenResult parse_fen(std::string_view text) {
  FenResult r;
  const auto fields = split_fields(text);
  if (fields.size() < 4 || fields.size() > 6) {
    r.error = "a FEN has four to six fields";
    return r;
  }
  Position& p = r.position;
  if (!read_placement(fields[0], p, r.error)) return r;
  if (fields[1] != "w" && fields[1] != "b") {
    r.error = "the side to move must be w or b";
    return r;
  }
  p.side_to_move = fields[1] == "w" ? Colour::white : Colour::black;
  if (!read_castling(fields[2], p, r.error) || !read_en_passant(fields[3], p, r.error)) return r;
  // A counter that is left out keeps the value Position starts with.
  if ((fields.size() > 4 && !read_number(fields[4], p.halfmove_clock)) ||
      (fields.size() > 5 && !read_number(fields[5], p.fullmove_number))) {
    r.error = "bad move counter";
    return r;
  }
  // A move number of 0 is accepted and read as 1.
  if (p.fullmove_number == 0) p.fullmove_number = 1;
  if (!check_material(p, r.error)) return r;
  r.ok = true;
  return r;
}

std::string to_fen(const Position& p) {
  std::string out;
  for (int rank = 7; rank >= 0; --rank) {
    // Counts empty squares not yet written. A piece or the end of the rank writes them out, so a
    // lone pawn on the e-file gives "4P3".
    int gap = 0;
    for (int file = 0; file < 8; ++file) {
      const Piece piece = p.at(Sq(file, rank));
      if (piece.empty()) {
        ++gap;
        continue;
      }
      if (gap) out += static_cast<char>('0' + gap);
      gap = 0;
      const char letter = piece_letter(piece.type);
      out += piece.colour == Colour::white ? letter : static_cast<char>(std::tolower(letter));
    }
    if (gap) out += static_cast<char>('0' + gap);
    if (rank > 0) out += '/';
  }
  out += p.side_to_move == Colour::white ? " w " : " b ";
  std::string rights;
  for (int k = 0; k < 4; ++k) {
    if (p.castling & (1 << k)) rights += "KQkq"[k];
  }
  out += rights.empty() ? "-" : rights;
  out += ' ';
  out += p.en_passant.valid() ? p.en_passant.name() : "-";
  out += ' ' + std::to_string(p.halfmove_clock) + ' ' + std::to_string(p.fullmove_number);
  return out;
}

}  // namespace boardvue::chess
