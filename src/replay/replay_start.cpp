#include "replay/replay_start.h"

#include "display/gfx.h"
#include "platform/console.h"
#include "position/board.h"
#include "replay/key_loop.h"
#include "replay/screen.h"

namespace boardvue {

void enter_graphics() {
  if (gfx_enter_graphics() == 0) {
    platform::console_write("\n\nUnable to Proceed, VGA adapter required w/ color monitor.\n");
    platform::exit_program(0);
  }
}

void leave_graphics() {
  gfx_clear_screen();
  gfx_leave_graphics();
}

void start_replay() {
  enter_graphics();
  draw_screen();
  draw_all_pieces();
  start_played_moves();
}

}  // namespace boardvue
