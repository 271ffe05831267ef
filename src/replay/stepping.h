// Stepping through the game lines and keeping the move panel in step.
#pragma once

#include <cstdint>

namespace boardvue {

// The panel shows game lines from panel_first_line in rows 4 to 22; the highlighted row is
// the cursor's (current_line, declared with the decoder that reads it).
extern std::int16_t panel_first_line;   // the game line in the panel's top row
extern std::int16_t panel_last_line;    // the game line in its bottom row
extern std::int16_t panel_scroll_line;  // past this line a step scrolls instead of moving down
extern std::int16_t highlight_row;      // the text row of the highlight
extern std::int16_t highlight_colour;   // 14, or 12 once an error was marked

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
