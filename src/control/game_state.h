// The state every game starts from.
#pragma once

namespace boardvue {

void reset_game_state();
void reset_side_to_move();

}  // namespace boardvue
