/*
 * Turns what the decoder recorded into values of the chess model. An entry's text becomes a move
 * as soon as it is set, the board's squares become a placement, and the moves, the setup pieces
 * and the number on a move line together give the position a replay starts from. From there each
 * decoded move is matched against the generated moves, and a match hands back the position to go
 * on from. Nothing is kept between calls; the lookup table is constant.
 */
#include "wholegame/replayed_moves.h"

#include <algorithm>
#include <cstdint>

#include "chess/legality.h"
#include "chess/movegen.h"
#include "chess/result.h"
#include "platform/trimmed.h"
#include "wholegame/file_text.h"

namespace boardvue::wholegame {

using chess::Colour;
using chess::Move;
using chess::MoveKind;
using chess::PieceType;
using chess::Sq;

namespace {

// The chess model's piece for a board square's letter and whether its colour is Black's;
// Piece{} for a square without a piece.
constexpr std::array<chess::Piece, 2 * 256> pieces_by_letter_and_side = [] {
  // Indexed by twice the letter code plus one for Black: code 75 has its white piece at 150 and
  // its black one at 151.
  std::array<chess::Piece, 2 * 256> table{};
  for (int letter = 0; letter < 256; ++letter) {
    const PieceType type = chess::piece_from_letter(static_cast<char>(letter));
    if (type == PieceType::none) continue;
    table[2 * letter] = {type, Colour::white};
    table[2 * letter + 1] = {type, Colour::black};
  }
  return table;
}();

// The castlings the game makes, where king and rook stand ready for them at the start.
std::uint8_t castlings_made(const chess::Position& start, const std::vector<DecodedMove>& moves) {
  std::uint8_t rights = 0;
  for (const DecodedMove& m : moves) {
    const Move move = m.move();
    if (!move.is_castle()) continue;
    const bool white = m.side == 'W';
    const bool long_side = move.kind == MoveKind::castle_long;
    const int rank = white ? 0 : 7;
    const Colour c = white ? Colour::white : Colour::black;
    // A right is given only for a castling the game plays from home squares: Black's long one
    // needs the king on file 4 and the rook on file 0, both on rank 7.
    if (!start.at(Sq(4, rank)).is(c, PieceType::king) ||
        !start.at(Sq(long_side ? 0 : 7, rank)).is(c, PieceType::rook)) {
      continue;
    }
    rights |= white ? (long_side ? chess::white_long : chess::white_short)
                    : (long_side ? chess::black_long : chess::black_short);
  }
  return rights;
}

// The move an entry records: squares, promotion, castling or null move.
Move move_in(const std::string& entry, char side) {
  // In " Pe2-e4  " the dash is at 4, so the squares are read at 2 and 5. Without a dash the
  // default move results.
  const std::size_t d = entry.find('-');
  if (d == std::string::npos || d == 0) return {};
  const int rank = side == 'W' ? 0 : 7;
  // No rank is 0, so a zero before the first dash can only be castling. The entry names no
  // squares; they come from the side.
  if (entry[d - 1] == '0') {
    const bool long_side = entry.compare(d - 1, 5, "0-0-0") == 0;
    return {Sq(4, rank), Sq(long_side ? 2 : 6, rank), PieceType::none,
            long_side ? MoveKind::castle_long : MoveKind::castle_short};
  }
  const auto square_at = [&](std::size_t i) {
    if (i + 1 >= entry.size()) return Sq();
    const char c = entry[i];
    const char file = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    const auto s = Sq::parse(file, entry[i + 1]);
    return s ? *s : Sq();
  };
  Move m{d >= 2 ? square_at(d - 2) : Sq(), square_at(d + 1)};
  // Two unreadable squares would be equal as well, hence the validity test.
  if (m.from.valid() && m.from == m.to) m.kind = MoveKind::null_move;
  if (d + 4 < entry.size() && entry[d + 3] == '=') {
    m.promotion = chess::piece_from_letter(entry[d + 4]);
  }
  return m;
}

}  // namespace

void DecodedMove::set_entry(const char* text) {
  entry = text;
  // The side is read here only; changing it later leaves the move as it was.
  move_ = move_in(entry, side);
}

// Read before every step of a replay: a table look-up a square, without branches.
void read_board(const std::array<boardvue::Square, 64>& squares, chess::Position& into) {
  std::array<chess::Piece, 64> pieces;
  // The board runs up each file, the chess model along each rank.
  for (std::size_t file = 0; file < 8; ++file) {
#pragma GCC unroll 8
    for (std::size_t rank = 0; rank < 8; ++rank) {
      const boardvue::Square& square = squares[8 * file + rank];
      // Every colour but white's counts as black, harmless on an empty square, whose two entries
      // are alike.
      const std::size_t black = square.piece_colour != boardvue::white_piece_colour ? 1 : 0;
      const std::size_t letter = static_cast<unsigned char>(square.piece);
      // File 4, rank 3 is read from index 35 and written to 28.
      pieces[8 * rank + file] = pieces_by_letter_and_side[2 * letter + black];
    }
  }
  into.set_pieces(pieces);
}

int first_line_number(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return 1;
  std::size_t digits = 0;
  int n = 0;
  // Six digits at most: a longer number is no move number a game reaches.
  while (digits < 6 && start + digits < text.size() && text[start + digits] >= '0' &&
         text[start + digits] <= '9') {
    // A longer run is cut, not refused: "1234567" gives 123456.
    n = 10 * n + (text[start + digits] - '0');
    ++digits;
  }
  return n > 0 ? n : 1;
}

chess::Position starting_position(bool setup, const chess::Position& pieces,
                                  const std::vector<DecodedMove>& moves, int first_number) {
  if (!setup && moves.empty()) return chess::Position::start();
  chess::Position p = setup ? pieces : chess::Position::start();
  // A lone null move by White does not count as Black's opening; another move must follow it.
  const bool black_first =
      !moves.empty() && moves.front().side == 'W' && moves.front().null_move() && moves.size() > 1;
  if (black_first) p.side_to_move = Colour::black;
  // The setup pieces are placement only, so the rights are inferred from the castlings played
  // later.
  if (setup) p.castling = castlings_made(pieces, moves);
  if (setup || black_first) p.fullmove_number = first_number;
  return p;
}

bool legal_move_for(const chess::Position& p, const DecodedMove& m, Move& legal) {
  chess::Position after;
  return legal_move_for(p, m, legal, after);
}

bool legal_move_for(const chess::Position& p, const DecodedMove& m, Move& legal,
                    chess::Position& after) {
  if ((m.side == 'W') != (p.side_to_move == Colour::white)) return false;
  const Move wanted = m.move();
  // Only the moves that could be the wanted one are generated: one per ply is checked.
  const chess::PieceMoveList candidates = wanted.is_castle()
                                              ? chess::castling_moves(p)
                                              : chess::pseudo_legal_moves_from(p, wanted.from);
  for (const Move& candidate : candidates) {
    // Castling is matched by kind alone, and a plain king's move never matches a castling between
    // the same squares.
    const bool same = wanted.is_castle() ? candidate.kind == wanted.kind
                                         : !candidate.is_castle() && candidate == wanted;
    if (!same || !chess::keeps_king_safe(p, candidate, after)) continue;
    legal = candidate;
    return true;
  }
  return false;
}

bool plays_missing_move(const DecodedMove& m, std::string_view move_line) {
  // A null move of Black's counts only if the line has no word for Black or a result there.
  if (m.side != 'B' || !m.null_move()) return false;
  const std::string black = blacks_word(move_line);
  return black.empty() || chess::is_result(black);
}

std::string long_form(const DecodedMove& m) {
  return platform::trimmed(m.entry);
}

}  // namespace boardvue::wholegame
