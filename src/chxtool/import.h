// A PGN game as a game file that the replay plays to its end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chxtool/pgn.h"

namespace boardvue::chxtool {

struct ComposedGame {
  bool ok = false;
  std::string problem;               // why the game cannot be written, naming the move
  std::string text;                  // the game file
  std::vector<std::string> entries;  // what the decoder will record, move by move
  int half_moves = 0;
  bool partial = false;  // not ok, but `text` holds the moves before the problem
};

// With `partial`, a game the format cannot hold is written up to the move that cannot be,
// ending in a comment that says so.
ComposedGame compose_game_file(const PgnGame& game, bool partial = false);

// "White - Black, year" from the tags, in at most 36 characters.
std::string game_title(const PgnGame& game);
// Plain ASCII for the replay screen: accented Latin letters lose their accents.
std::string ascii_text(std::string_view utf8);
// Base name of the game file: the PGN file's name, numbered when it holds several games.
// Seven characters at most, so that the replay screen can still export to NAME.chz.
std::string game_file_base(std::string_view pgn_path, int number, int count);

}  // namespace boardvue::chxtool
