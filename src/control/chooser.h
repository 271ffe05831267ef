// A PGN file of games opened directly: a page of its games to choose from, each replayed as
// the game file chxtool import writes for it.
#pragma once

#include <string>

#include "pgn/problem.h"

namespace boardvue {

// What a row of the page says of a game that cannot be replayed, made from the reason's
// parts: "second queen at 34...d1=Q" for "34... d1=Q: a game file cannot hold a second queen".
std::string short_reason(const pgn::Problem& problem);

// Whether the name a game is loaded by names PGN games: it ends in ".pgn" in any case, the
// file opens, and its first byte that is not blank is '['. Any other name loads as a game file.
bool names_pgn_games(const char* name);

// Pages through the games of that file until the user asks for the main menu; a game chosen
// is replayed, and Escape comes back to its page. A file of one game replays it at once.
// "/TEXT" lists only the games whose row holds TEXT; a file changed since its page was read
// is read again before a game of it is replayed.
void choose_pgn_game(const char* name);

// The name ENTER at the menu loads again: the whole path of the PGN file whose page was left
// last while game_file_name still holds it (cut to its size), else game_file_name.
const char* name_to_load_again();

}  // namespace boardvue
