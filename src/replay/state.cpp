#include "replay/state.h"

#include "platform/pc_screen.h"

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

}  // namespace boardvue
