// The state every game starts from.
#pragma once

namespace boardvue {

// Every variable a game starts from, set before each load.
void reset_game_state();

}  // namespace boardvue
