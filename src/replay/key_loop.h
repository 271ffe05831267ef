// The replay screen's keyboard loop.
#pragma once

#include "replay/state.h"

namespace boardvue {

extern const char dummy_entry[];  // entry 0 of the played moves

void replay_loop();
// The replay loop's start: the dummy entry alone in `played_moves`.
void start_played_moves();

}  // namespace boardvue
