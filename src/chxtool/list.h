// What chxtool list says of a game file, for the commands that list games too.
#pragma once

#include <string>
#include <vector>

namespace boardvue::chxtool {

struct ListRow {
  std::string file;  // the game file, or the PGN file a game is from
  int game = 0;      // the game's number in a PGN file; 0 for a game file
  std::string title;
  int half_moves = 0;
  bool setup = false;
  bool ok = false;
  int code = 0;        // the replay's error code
  int line = 0;        // and the line of the file where it stops
  std::string reason;  // why a PGN game cannot be written, or a file not read
};

// Replays the game file (drawing nothing) for its row; `read`: the file as read ahead
// (ReplayOptions::read), or null.
ListRow game_file_row(const std::string& name, std::string* read = nullptr);
// "ok", or where the replay stops, or why the game cannot be had.
std::string status_of(const ListRow& row);
// Adds the .chx files of a folder to `names`, in name order; false, after saying why on
// standard error after "chxtool COMMAND: ", when the folder cannot be read.
bool folder_files(const char* command, const std::string& dir, std::vector<std::string>& names);

}  // namespace boardvue::chxtool
