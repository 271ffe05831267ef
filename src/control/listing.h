// The listing of the game files in the current directory.
#pragma once

namespace boardvue {

extern const char find_pattern[];  // the names the listing shows: "*.chx"

void list_game_files();

}  // namespace boardvue
