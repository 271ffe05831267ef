#include "position/castling.h"

#include <cstdint>

#include "position/board.h"
#include "position/decoder.h"
#include "position/error_codes.h"
#include "position/square_drawing.h"

namespace boardvue {
namespace {

struct Castling {
  std::int16_t king_from, king_to, rook_from, rook_to;
  std::int16_t rook_slot;
  char rook_file;
};

// [White, Black][short, long]
constexpr Castling castlings[2][2] = {
    {{32, 48, 56, 40, 1, 'f'}, {32, 16, 0, 24, 0, 'd'}},
    {{39, 55, 63, 47, 7, 'f'}, {39, 23, 7, 31, 6, 'd'}},
};

bool is_long_castling() {
  static constexpr char long_form[] = "0-0-0";
  for (int i = 0; i < 5; ++i) {
    if (move_char(static_cast<std::int16_t>(dash_index - 1 + i)) != long_form[i]) return false;
  }
  return true;
}

const Castling& castling_of(bool white) {
  return castlings[white ? 0 : 1][is_long_castling() ? 1 : 0];
}

bool valid_entry(int entry) {
  return entry >= 0 && entry < played_moves_size;
}

void check_square(std::int16_t square, char expected, std::int16_t code) {
  if (board[square].piece == expected) return;
  move_failed(code, true);
}

// Whatever stood on the destination is overwritten.
void move_and_draw(std::int16_t from, std::int16_t to) {
  move_piece(from, to);
  draw_piece_at(to);
}

}  // namespace

// Mended: replayed after a take-back, side_to_move names the side that did not castle, so
// the stored marker decides; going by side_to_move moved the other side's king and rook.
void castle() {
  if (!valid_entry(played_top)) return;
  PlayedMove& entry = played_moves[played_top];
  const bool white = redo_mode == 'y' ? entry.captured == 'w' : side_to_move == 'W';
  const Castling& c = castling_of(white);
  entry.captured = white ? 'w' : 'r';
  if (redo_mode == 'n') {
    officer_square[c.rook_slot] = c.rook_to;
    officer_file[c.rook_slot] = c.rook_file;
  }
  check_square(c.king_from, 'K', error_castling_no_king);
  check_square(c.rook_from, 'R', error_castling_no_rook);
  check_square(c.king_to, 'x', error_castling_king_square_taken);
  check_square(c.rook_to, 'x', error_castling_rook_square_taken);
  repaint_empty(c.king_from);
  repaint_empty(c.rook_from);
  square_to_draw = c.king_to;
  move_and_draw(c.king_from, c.king_to);
  mover_colour = board[c.king_to].piece_colour;
  square_to_draw = c.rook_to;
  move_and_draw(c.rook_from, c.rook_to);
}

// Unlike castle, the take-back leaves square_to_draw where the castling put it.
void undo_castle() {
  const int index = played_top + 1;
  if (!valid_entry(index)) return;
  const Castling& c = castling_of(played_moves[index].captured == 'w');
  repaint_empty(c.king_to);
  repaint_empty(c.rook_to);
  move_and_draw(c.king_to, c.king_from);
  mover_colour = board[c.king_from].piece_colour;
  move_and_draw(c.rook_to, c.rook_from);
}

}  // namespace boardvue
