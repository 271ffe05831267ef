#include "gamefile/loader.h"

namespace boardvue {

GameLine game_lines[game_lines_size];
std::int16_t line_count;
std::int16_t last_move_line;
char game_title[38];
char work_line[80];
char normalized_line[39];
char game_loaded = 'n';

// NOT BUILT YET
void load_game_file() {}
void normalize_game_line() {}

}  // namespace boardvue
