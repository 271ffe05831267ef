// Stepping through the game lines and keeping the move panel in step.
#pragma once

#include <cstdint>

#include "replay/state.h"

namespace boardvue {

// Panel row `row` showing game line `line` (21 blanks beyond line_count) in `colour`.
void draw_panel_row(std::int16_t row, std::int16_t line, std::int16_t colour);
// The same, for a row that the row of line + 1 follows in its repaint: drawn alike, it leaves
// work_line, panel_text and move_text for that row to write.
void draw_panel_row_followed(std::int16_t row, std::int16_t line, std::int16_t colour);

void step_forward();
void step_back();
void split_next_line();
void highlight_down();
void highlight_up();
void scroll_panel_forward();
void scroll_panel_back();
void show_forward_error();
// White to move again, as at the start.
void reset_side_to_move();

}  // namespace boardvue
