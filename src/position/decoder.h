// The move decoder: a move word becomes a long move, is recorded and carried out. Its state,
// program-wide, is in position/state.h.
#pragma once

#include <cstdint>

#include "position/state.h"

namespace boardvue {

extern const char move_alphabet[];  // every character a move word may hold

// The diagnostics line refreshed, when a hook is installed.
inline void refresh_diagnostics() {
  if (diagnostics_hook != nullptr) diagnostics_hook();
}

void play_move();
void parse_square(std::int16_t position);

// Shared by the resolvers, pawns and castling.
char move_char(std::int16_t position);              // NUL outside move_text
void move_failed(std::int16_t code, bool refresh);  // error_flag and error_code set
void repaint_empty(std::int16_t square);
void replace_entry_text(std::int16_t entry);  // entry text := move_text, cut to 9 characters
void append_played_move();                    // long_move becomes the newest entry, on top
void find_dash();  // dash_index := the first '-' of move_text's first 15 characters, else 15
// The squares before and after dash_index, both read whatever the first gave; when both
// fail, the second's code stands. False when either failed.
bool parse_move_squares(std::int16_t& origin, std::int16_t& destination);

}  // namespace boardvue
