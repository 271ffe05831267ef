// A replayed game file as PGN.
#pragma once

#include <string>

#include "chxtool/replay.h"

namespace boardvue::chxtool {

// The PGN text of the replay; `problem` names where the replay stops or goes beyond the
// rules, and the text is empty for a setup no game can start from.
std::string export_pgn(const Replay& r, std::string& problem);

}  // namespace boardvue::chxtool
