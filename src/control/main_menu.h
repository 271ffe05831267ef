// The text-mode main menu between games.
#pragma once

namespace boardvue {

extern char input_line[90];
// 43 characters, plus room for a 40-character name and ".chx".
extern char game_file_name[45];

void main_menu();

}  // namespace boardvue
