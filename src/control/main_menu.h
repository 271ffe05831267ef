// The text-mode main menu between games.
#pragma once

namespace boardvue {

extern char input_line[90];  // the line typed at the menu

void main_menu();

}  // namespace boardvue
