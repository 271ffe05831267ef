// A game line as a panel row and as a mark-free move text.
#pragma once

namespace boardvue {

extern char panel_text[23];  // 21 characters; 22 while an error mark is spliced in

void format_move_line();

}  // namespace boardvue
