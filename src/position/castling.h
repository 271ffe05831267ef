// Castling and its take-back, from the fixed squares of e1 and e8.
#pragma once

namespace boardvue {

// move_text holds the long move, dash_index its first '-', played_top its entry.
void castle();
// move_text and dash_index as take_back_move prepared them; the entry is played_top + 1.
void undo_castle();

}  // namespace boardvue
