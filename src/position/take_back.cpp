#include "position/take_back.h"

#include <cstring>

#include "display/gfx.h"
#include "platform/pc_screen.h"
#include "position/board.h"
#include "position/bounded_copy.h"
#include "position/castling.h"
#include "position/decoder.h"
#include "position/error_codes.h"
#include "position/move_line.h"
#include "position/square_drawing.h"

namespace boardvue {
namespace {

constexpr int last_move_shown = 8;  // characters of the entry written under " Last Move "

void copy_entry_to_work_line(const PlayedMove& entry) {
  copy_cut(work_line, entry.text, sizeof entry.text);
}

void show_entry_as_last_move() {
  static_assert(sizeof long_move == sizeof move_text);
  std::memcpy(long_move, move_text, sizeof long_move);
  long_move[last_move_shown] = '\0';
  gfx_set_text_cell(platform::last_move_row, platform::last_move_column);
  gfx_write_text(long_move);
}

bool at_dash(int offset, char c) {
  return move_char(static_cast<std::int16_t>(dash_index + offset)) == c;
}

// A promoted piece no longer matches the pawn's letter; the entry's own suffix excuses it.
void undo_promotion(std::int16_t destination) {
  const bool to_last_rank = at_dash(2, '8') || at_dash(2, '1');
  const bool from_seventh = at_dash(-1, '7') || at_dash(-1, '2');
  if (to_last_rank && from_seventh && at_dash(3, '=')) {
    board[destination].piece = 'P';
    error_flag = 'n';
  }
}

// Kept: a promoted piece never matches the pawn's letter, so every promotion taken back
// passes through code 112 on its way to the undo.
bool piece_matches(std::int16_t destination) {
  if (board[destination].piece == move_char(static_cast<std::int16_t>(dash_index - 3))) {
    return true;
  }
  move_failed(error_take_back_mismatch, true);
  undo_promotion(destination);
  return error_flag == 'n';
}

void move_piece_back(std::int16_t origin, std::int16_t destination) {
  repaint_empty(destination);
  repaint_empty(origin);
  move_piece(destination, origin);
  mover_colour = board[origin].piece_colour;
  square_to_draw = origin;
  draw_piece_at(origin);
}

// The victim of an en passant capture stood beside the destination, on the mover's side.
std::int16_t adjust_en_passant_square(char captured, std::int16_t destination) {
  if (captured != 'P' || !at_dash(3, 'e') || !at_dash(4, 'p')) return destination;
  return static_cast<std::int16_t>(at_dash(2, '3') ? destination + 1 : destination - 1);
}

void restore_captured(char captured, std::int16_t origin, std::int16_t destination) {
  if (captured == ' ') return;
  const std::int16_t square = adjust_en_passant_square(captured, destination);
  // Mended: an entry made at a1 would name a square off the board: nothing is put back there.
  if (square < 0 || square >= 64) return;
  Square& restored = board[square];
  restored.piece = captured;
  const bool white_moved = board[origin].piece_colour == white_piece_colour;
  set_side(restored, !white_moved);
  square_to_draw = square;
  draw_piece_at(square);
}

void take_back_entry(const PlayedMove& entry) {
  copy_entry_to_work_line(entry);
  if (work_line[0] == '*' || work_line[0] == '.') {
    comment_step = 'y';
    return;
  }
  format_move_line();
  show_entry_as_last_move();
  find_dash();
  if (at_dash(-1, '0')) {
    undo_castle();
    return;
  }
  std::int16_t origin = 0;
  std::int16_t destination = 0;
  const bool parsed = parse_move_squares(origin, destination);
  // Kept: the take-back leaves the origin in to_square, whether or not both squares read.
  to_square = origin;
  if (!parsed) return;
  if (origin == destination) {
    mover_colour = board[origin].piece_colour;
    return;
  }
  if (!piece_matches(destination)) return;
  move_piece_back(origin, destination);
  restore_captured(entry.captured, origin, destination);
}

}  // namespace

void take_back_move() {
  comment_step = 'n';
  const std::int16_t k = played_top;
  played_top = static_cast<std::int16_t>(k - 1);
  if (k >= 0 && k < played_moves_size) take_back_entry(played_moves[k]);
  refresh_diagnostics();
}

}  // namespace boardvue
