// A game line as a panel row and as a mark-free move text.
#pragma once

#include "platform/pc_screen.h"
#include "position/state.h"

namespace boardvue {

inline constexpr int panel_text_length = platform::panel_width;

// work_line becomes panel_text, and move_text without its 'x' and '+' marks.
void format_move_line();
// `line` (a game line, or work_line) as a panel row into `panel`: panel_text_length characters
// and a terminator, as format_move_line makes panel_text; nothing else changes. The length of
// the line's text.
int format_panel_text(const char* line, char* panel);

}  // namespace boardvue
