// Program entry and the outer loop of menu, load and replay.
#pragma once

namespace boardvue {

// Never returns: the program ends through the menu's quit command or the VGA refusal.
[[noreturn]] void run_program(int argc, char** argv);

}  // namespace boardvue
