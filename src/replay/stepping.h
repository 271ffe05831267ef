// Stepping through the game lines and keeping the move panel in step.
#pragma once

#include <cstdint>

#include "replay/state.h"

namespace boardvue {

// Panel row `row` showing game line `line` (21 blanks beyond line_count) in `colour`.
void draw_panel_row(std::int16_t row, std::int16_t line, std::int16_t colour);
// The first of the panel's rows that a repaint with `first_line` in the top row must draw:
// the top row, or with drawing off the row whose texts outlast the rest. Without drawing a
// row leaves only the line it formats (and the text cell), and each row beyond the game
// lines formats nothing, so the last row within them decides.
std::int16_t first_row_to_draw(std::int16_t first_line);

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
