// The game file: its lines become the framed table of game lines the replay steps through.
#pragma once

#include "gamefile/state.h"

namespace boardvue {

void load_game_file();
void normalize_game_line();

}  // namespace boardvue
