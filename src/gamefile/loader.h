// The game file: its lines become the framed table of game lines the replay steps through.
#pragma once

#include <cstdint>
#include <string_view>

namespace boardvue {

inline constexpr int game_lines_size = 200;
inline constexpr int game_line_length = 19;
using GameLine = char[game_line_length + 1];

extern const char* load_name;  // the file the next load opens, as named
// 'y': load_name is a path opened exactly as it is, for tools; 'n' (the program): a DOS name,
// '\\' for '/' and case ignored where nothing has the name as written.
extern char load_exact_path;
// For tools that hold the file already: its content, read in place of opening load_name
// (which still names it); nullptr to open it.
extern const std::string_view* load_text;
extern char game_file_name[45];  // the menu's name for it, 43 blanks until the menu makes
                                 // one (40 characters and ".chx" fit); the export changes
                                 // its extension
extern GameLine game_lines[game_lines_size];  // line 0 the start entry, then the file's lines
extern std::int16_t line_count;               // the last game line: the RETURN entry
extern char game_title[38];                   // the title line's text, shown below the board
extern char normalized_line[39];  // a title, comment or move line as the game lines hold it
extern char game_loaded;          // 'y' once a game loaded, 'n' when it could not

// Which read of the file each game line came from (the first read is 1; 0 for the entries
// the loader adds itself), for tools that report by the file's lines. A read is a line, or
// the piece of a longer one that fits work_line.
extern std::int64_t game_line_read[game_lines_size];
extern std::int64_t title_read;  // the read of the title line in force, 0 for none
extern std::int64_t reads_done;  // reads of the file so far: a refused setup record is the last one
// Game lines read past the last place the table keeps: each overwrites the one before it.
extern std::int64_t lines_lost;

void load_game_file();
void normalize_game_line();

}  // namespace boardvue
