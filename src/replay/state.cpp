/*
 * Holds the panel and key variables that the replay steps share, and gives some of them their
 * values for a new game.
 */
#include "replay/state.h"

#include "platform/pc_screen.h"
#include "position/state.h"
#include "replay/diagnostics.h"

namespace boardvue {

char last_key;
signed char last_extended_key = 0;
char replay_stop;
char stop_on_error;
char diagnostics_on;

std::int16_t panel_first_line;
std::int16_t panel_last_line;
std::int16_t panel_scroll_line;
std::int16_t highlight_row = platform::panel_top_row;
std::int16_t highlight_colour;

char replay_caption[256];

void (*key_taken_hook)() = nullptr;

void reset_replay_state() {
  diagnostics_hook = show_diagnostic;
  panel_scroll_line = 10;
  stop_on_error = 'y';
  replay_stop = 'n';
  diagnostics_on = 'n';
  highlight_colour = 14;
  panel_first_line = 0;
}

}  // namespace boardvue
