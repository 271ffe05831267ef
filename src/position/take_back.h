// Takes the newest recorded entry back on the board.
#pragma once

namespace boardvue {

void take_back_move();

}  // namespace boardvue
