#include "replay/stepping.h"

namespace boardvue {

std::int16_t current_line;
std::int16_t panel_first_line;
std::int16_t panel_last_line;
std::int16_t panel_scroll_line = 10;
std::int16_t highlight_row = 4;
std::int16_t highlight_colour = 14;
char side_to_move = 'W';
char comment_step = 'y';
char at_end = 'n';
char redo_mode = 'n';
char error_flag = 'n';
std::int16_t error_code;
char white_move_text[10];
char black_move_text[10];
char message_buffer[message_buffer_size];

// NOT BUILT YET
void step_forward() {}
void step_back() {}
void split_next_line() {}
void highlight_down() {}
void highlight_up() {}
void scroll_panel_forward() {}
void scroll_panel_back() {}
void show_forward_error() {}

}  // namespace boardvue
