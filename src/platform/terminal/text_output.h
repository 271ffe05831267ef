// Console text as the terminal is to show it.
#pragma once

#include <string>
#include <string_view>

namespace boardvue::platform::terminal {

// Code page 437 characters as UTF-8, control bytes as the PC shows them, except line feed,
// carriage return, backspace and tab, which move the cursor; a line feed also returns it to
// the first column, since the terminal is in raw mode.
void append_terminal_text(std::string& out, std::string_view text);

// The columns a terminal gives a character: 2 for the wide East Asian ones and most emoji, 0
// for combining marks and other characters drawn over the one before, else 1.
int character_columns(char32_t code);
// The columns of printable UTF-8 `text`; a byte that begins no character counts as one.
int text_columns(std::string_view text);
// The bytes of the longest start of `text` that takes at most `columns`, in whole characters.
std::size_t bytes_within_columns(std::string_view text, int columns);

}  // namespace boardvue::platform::terminal
