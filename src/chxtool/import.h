// chxtool import: each game of a PGN file as a game file, written once it replays as meant.
#pragma once

#include <string>

#include "chxtool/commands.h"
#include "pgn/compose.h"

namespace boardvue::chxtool {

// Writes game `game.number` of the `count` that `source` holds into `folder`, once its
// replay follows it move for move; false when it is not written, with the reason on standard
// error.
bool import_game(const std::string& source, const pgn::PgnGame& game, int count,
                 const Arguments& args, OutputFolder& folder);

}  // namespace boardvue::chxtool
