// Program entry and the outer loop of menu, load and replay.
#pragma once

#include <string_view>

namespace boardvue {

// The loaded game replayed until its replay ends, its whole game shown beside it; `content`:
// the text the loader read in place of the file, if any.
void replay_loaded_game(const std::string_view* content = nullptr);

// Never returns: the program ends through the menu's quit command or the VGA refusal.
[[noreturn]] void run_program(int argc, char** argv);

}  // namespace boardvue
