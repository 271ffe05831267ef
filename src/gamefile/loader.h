// The game file: its lines become the framed table of game lines the replay steps through.
#pragma once

#include <cstdint>

namespace boardvue {

inline constexpr int game_lines_size = 200;
inline constexpr int game_line_length = 19;
using GameLine = char[game_line_length + 1];

extern GameLine game_lines[game_lines_size];
extern std::int16_t line_count;
extern std::int16_t last_move_line;
extern char game_title[38];
extern char work_line[80];
extern char normalized_line[39];
extern char game_loaded;

void load_game_file();
void normalize_game_line();

}  // namespace boardvue
