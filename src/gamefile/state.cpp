/*
 * Defines the variables that the menu, loader and export share, with a reset for three of them.
 */
#include "gamefile/state.h"

namespace boardvue {

const char* load_name = "";
char game_file_name[45] = "                                           ";
GameLine game_lines[game_lines_size];
std::int16_t line_count;
char game_title[38];
char normalized_line[39];
char game_loaded = 'n';
char setup_error;
char message_buffer[message_buffer_size];

char load_exact_path = 'n';
const std::string_view* load_text = nullptr;
std::int64_t game_line_read[game_lines_size];
std::int64_t title_read;
std::int64_t reads_done;
std::int64_t lines_lost;

char export_note[export_note_size];

// load_game_file does not clear setup_error itself: a 'y' left over would end the next load at its
// first setup line.
void reset_gamefile_state() {
  game_title[0] = '\0';
  setup_error = 'n';
  line_count = 0;
}

}  // namespace boardvue
