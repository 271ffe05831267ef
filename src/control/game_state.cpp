#include "control/game_state.h"

#include "gamefile/loader.h"
#include "gamefile/setup_records.h"
#include "position/board.h"
#include "position/decoder.h"
#include "replay/diagnostics.h"
#include "replay/key_loop.h"
#include "replay/stepping.h"

namespace boardvue {

// Not a walk over the state visits: each variable starts from a value of its own, in this
// order, and what is not named here carries over from the game before.
void reset_game_state() {
  diagnostics_hook = show_diagnostic;
  side_to_move = 'W';
  comment_step = 'y';
  mover_colour = white_piece_colour;
  game_title[0] = '\0';
  panel_scroll_line = 10;
  stop_on_error = 'y';
  replay_stop = 'n';
  error_flag = 'n';
  diagnostics_on = 'n';
  setup_state = 'n';
  redo_mode = 'n';
  at_end = 'n';
  setup_error = 'n';
  highlight_colour = 14;
  played_count = 0;
  line_count = 0;
  panel_first_line = 0;
  current_line = 0;
  for (int k = 0; k < officer_slots; ++k) {
    officer_rank[k] = '0';
    officer_file[k] = 'x';
  }
  officer_rank[officer_slots] = '\0';
  officer_file[officer_slots] = '\0';
  init_board();
}

}  // namespace boardvue
