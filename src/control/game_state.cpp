#include "control/game_state.h"

#include "gamefile/state.h"
#include "position/board.h"
#include "position/state.h"
#include "replay/state.h"

namespace boardvue {

// Each layer's state file says what a new game starts from; what none of them names carries
// over from the game before. Plain values, so their order does not matter; the board last.
void reset_game_state() {
  reset_replay_state();
  reset_position_state();
  reset_gamefile_state();
  init_board();
}

}  // namespace boardvue
