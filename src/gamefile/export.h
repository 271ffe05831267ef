// Writes the moves played so far, in long form, to the game's .chz file.
#pragma once

namespace boardvue {

inline constexpr int message_buffer_size = 72;  // the longest diagnostics line, 71 columns
// One line of text at a time: an exported line, the panel's error mark, the diagnostics line.
extern char message_buffer[message_buffer_size];

// What the last export did, in words for the user: the file it wrote, or why it wrote none.
// The program itself says nothing; displays with room beside the PC screen show it.
inline constexpr int export_note_size = 96;
extern char export_note[export_note_size];

void export_game();

}  // namespace boardvue
