// Stepping through the game lines and keeping the move panel in step.
#pragma once

#include <cstdint>

namespace boardvue {

inline constexpr int message_buffer_size = 72;  // the longest diagnostics line, 71 columns

extern std::int16_t current_line;
extern std::int16_t panel_first_line;
extern std::int16_t panel_last_line;
extern std::int16_t panel_scroll_line;
extern std::int16_t highlight_row;
extern std::int16_t highlight_colour;
extern char side_to_move;
extern char comment_step;
extern char at_end;
extern char redo_mode;
extern char error_flag;
extern std::int16_t error_code;
extern char white_move_text[10];
extern char black_move_text[10];
extern char message_buffer[message_buffer_size];

// Panel row `row` showing game line `line` (21 blanks beyond line_count) in `colour`.
void draw_panel_row(std::int16_t row, std::int16_t line, std::int16_t colour);

void step_forward();
void step_back();
void split_next_line();
void highlight_down();
void highlight_up();
void scroll_panel_forward();
void scroll_panel_back();
void show_forward_error();

}  // namespace boardvue
