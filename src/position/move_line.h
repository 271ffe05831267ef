// A game line as a panel row and as a mark-free move text.
#pragma once

namespace boardvue {

extern char work_line[80];   // the line being read or formatted: a file line, a game line, an entry
extern char panel_text[23];  // the panel row: 21 characters; 22 while an error mark is spliced in

// work_line becomes panel_text, and move_text without its 'x' and '+' marks.
void format_move_line();

}  // namespace boardvue
