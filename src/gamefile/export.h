// Writes the moves played so far, in long form, to the game's .chz file.
#pragma once

namespace boardvue {

inline constexpr int message_buffer_size = 72;  // the longest diagnostics line, 71 columns
// One line of text at a time: an exported line, the panel's error mark, the diagnostics line.
extern char message_buffer[message_buffer_size];

void export_game();

}  // namespace boardvue
