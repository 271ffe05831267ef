// A replayed game file as PGN.
#pragma once

#include <string>
#include <vector>

#include "chxtool/replay.h"
#include "pgn/carried.h"

namespace boardvue::chxtool {

// The PGN text of the replay; `problem` names where the replay stops or goes beyond the
// rules, and the text is empty for a setup no game can start from. The tags and comments the
// file carries take the place of what the title and the panel's lines would give.
std::string export_pgn(const Replay& r, std::string& problem,
                       const std::vector<pgn::CarriedRecord>& carried = {});

}  // namespace boardvue::chxtool
