// A loaded game's replay begins and ends: graphics mode on and off, the replay screen drawn.
#pragma once

#include "replay/state.h"

namespace boardvue {

// Graphics mode on; without it the program says it needs a VGA adapter and ends, status 0.
void enter_graphics();
// The screen cleared, the video mode the program started in back, and the caption gone.
void leave_graphics();
// Every replay starts so: graphics mode, the replay screen, every piece (seeding the officer
// slots), the played moves holding only the dummy entry, and the caption naming the game.
void start_replay();

}  // namespace boardvue
