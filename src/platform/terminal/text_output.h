// Console text as the terminal is to show it.
#pragma once

#include <string>
#include <string_view>

namespace boardvue::platform::terminal {

// Code page 437 characters as UTF-8, control bytes as the PC shows them, except line feed,
// carriage return, backspace and tab, which move the cursor; a line feed also returns it to
// the first column, since the terminal is in raw mode.
void append_terminal_text(std::string& out, std::string_view text);

}  // namespace boardvue::platform::terminal
