// chxtool import: each game of a PGN file as a game file, written once it replays as meant.
#pragma once

#include <string>

#include "chxtool/commands.h"
#include "chxtool/game_names.h"
#include "pgn/compose.h"

namespace boardvue::chxtool {

// The game as messages name it: "game 2 (White - Black)".
std::string game_name(const pgn::PgnGame& game);

enum class Imported { written, already_there, refused };

// Writes game `game.number` of those `source` holds into the folder of `names`, once its
// replay follows it move for move, under its own name or, where that holds another game, the
// next free one of its stem; a file that holds the game already is left as it is (replaced
// with --force). Refused with the reason on standard error, and so a game written in part.
Imported import_game(const std::string& source, const pgn::PgnGame& game, const Arguments& args,
                     GameNames& names);

}  // namespace boardvue::chxtool
