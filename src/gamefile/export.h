// Writes the moves played so far, in long form, to the game's .chz file.
#pragma once

#include "gamefile/state.h"

namespace boardvue {

void export_game();

}  // namespace boardvue
