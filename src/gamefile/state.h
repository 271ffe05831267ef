// The loaded game's program-wide state, every variable of it in one place.
#pragma once

#include <cstdint>
#include <string_view>

namespace boardvue {

inline constexpr int game_lines_size = 200;
inline constexpr int game_line_length = 19;
using GameLine = char[game_line_length + 1];

inline constexpr int message_buffer_size = 72;  // the longest diagnostics line, 71 columns
inline constexpr int export_note_size = 96;

extern const char* load_name;    // the file the next load opens, as named
extern char game_file_name[45];  // the menu's name for it, 43 blanks until the menu makes
                                 // one (40 characters and ".chx" fit); the export changes
                                 // its extension
extern GameLine game_lines[game_lines_size];  // line 0 the start entry, then the file's lines
extern std::int16_t line_count;               // the last game line: the RETURN entry
extern char game_title[38];                   // the title line's text, shown below the board
extern char normalized_line[39];  // a title, comment or move line as the game lines hold it
extern char game_loaded;          // 'y' once a game loaded, 'n' when it could not
extern char setup_error;          // 'y' once a setup record was refused: the game is not loaded
// One line of text at a time: an exported line, the panel's error mark, the diagnostics line.
extern char message_buffer[message_buffer_size];

// Tools only (chxtool, and the chooser and the game pane, which load and report as it does);
// the program's own loads leave them as they start.
//
// 'y': load_name is a path opened exactly as it is, for tools; 'n' (the program): a DOS name,
// '\\' for '/' and case ignored where nothing has the name as written.
extern char load_exact_path;
// For tools that hold the file already: its content, read in place of opening load_name
// (which still names it); nullptr to open it.
extern const std::string_view* load_text;
// Which read of the file each game line came from (the first read is 1; 0 for the entries
// the loader adds itself), for tools that report by the file's lines. A read is a line, or
// the piece of a longer one that fits work_line.
extern std::int64_t game_line_read[game_lines_size];
extern std::int64_t title_read;  // the read of the title line in force, 0 for none
extern std::int64_t reads_done;  // reads of the file so far: a refused setup record is the last one
// Game lines read past the last place the table keeps: each overwrites the one before it.
extern std::int64_t lines_lost;

// Outside the replay's steps, so a restored replay leaves it as it is.
//
// What the last export did, in words for the user: the file it wrote, or why it wrote none.
// The program itself says nothing; displays with room beside the PC screen show it.
extern char export_note[export_note_size];

// What a step of the replay reads or changes, each variable once.
template <class Visit>
void visit_gamefile_state(Visit&& visit) {
  visit(load_name), visit(game_file_name), visit(game_lines), visit(line_count);
  visit(game_title), visit(normalized_line), visit(game_loaded), visit(setup_error);
  visit(message_buffer);
}

// The tools' part of it, each variable once.
template <class Visit>
void visit_gamefile_tool_state(Visit&& visit) {
  visit(load_exact_path), visit(load_text), visit(game_line_read), visit(title_read);
  visit(reads_done), visit(lines_lost);
}

// What no step changes.
template <class Visit>
void visit_gamefile_run_state(Visit&& visit) {
  visit(export_note);
}

// What a new game starts from, for the game reset: no title, no lines, no setup error.
void reset_gamefile_state();

}  // namespace boardvue
