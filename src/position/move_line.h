// A game line as a panel row and as a mark-free move text.
#pragma once

#include "position/state.h"

namespace boardvue {

// work_line becomes panel_text, and move_text without its 'x' and '+' marks.
void format_move_line();

}  // namespace boardvue
