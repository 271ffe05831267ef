/*
 * Gives the board, decoder and replay variables their storage, and puts back the few that a new
 * game must start from. Static storage starts zeroed, so the flags hold neither 'y' nor 'n' before
 * the first reset, and diagnostics_hook starts out null.
 */
#include "position/state.h"

#include "position/board.h"

namespace boardvue {

std::array<Square, 64> board;
char setup_state;
char officer_file[officer_slots + 1];
char officer_rank[officer_slots + 1];
std::int16_t officer_square[officer_slots];

char side_to_move;
char redo_mode;
char white_move_text[10];
char black_move_text[10];
std::int16_t current_line;
std::int16_t last_move_line;

char comment_step;
char at_end;
char error_flag;
std::int16_t error_code;

char move_text[22];
char saved_move_text[22];
char long_move[22];
std::int16_t move_length;
std::int16_t text_index;
std::int16_t parsed_square;
std::int16_t scan_index;
std::int16_t from_square;
std::int16_t to_square;
std::int16_t square_to_draw;
std::int16_t dash_index;
char officer_move_flag;
std::int16_t chosen_slot;
char candidate_flags[2];
std::int16_t promotion_index;
std::int16_t mover_colour;
char last_captured;
std::int16_t destination_rank;

std::int16_t pawn_count;
std::int16_t first_pawn_square;
std::int16_t last_pawn_square;
std::int16_t capture_from;
std::int16_t capture_to;

std::array<PlayedMove, played_moves_size> played_moves;
std::int16_t played_count;
std::int16_t played_top;

char work_line[80];
char panel_text[23];

DiagnosticsHook diagnostics_hook = nullptr;

void reset_position_state() {
  side_to_move = 'W';
  comment_step = 'y';
  mover_colour = white_piece_colour;
  error_flag = 'n';
  setup_state = 'n';
  redo_mode = 'n';
  at_end = 'n';
  // Zero lasts until start_played_moves records the dummy entry, which makes the count 1 and sets
  // played_top, a variable left alone here.
  played_count = 0;
  current_line = 0;
  // officer_square keeps its old numbers: a slot marked 'x' is out of play, so its square means
  // nothing.
  for (int k = 0; k < officer_slots; ++k) {
    officer_rank[k] = '0';
    officer_file[k] = 'x';
  }
  officer_rank[officer_slots] = '\0';
  officer_file[officer_slots] = '\0';
}

}  // namespace boardvue
