// Writes the moves played so far, in long form, to the game's .chz file.
#pragma once

namespace boardvue {

void export_game();

}  // namespace boardvue
