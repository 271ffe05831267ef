#include "control/program.h"

#include "control/game_state.h"
#include "control/main_menu.h"
#include "display/gfx.h"
#include "gamefile/loader.h"
#include "platform/console.h"
#include "platform/display.h"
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

void run_program(int argc, char** argv) {
  // A name from the command line is used as typed; the menu's name rule does not apply to it.
  if (argc == 2) {
    load_name = argv[1];
    reset_game_state();
  } else {
    main_menu();
  }
  for (;;) {
    load_game_file();
    if (game_loaded == 'y') {
      platform::display().set_title(load_name);
      enter_graphics();
      draw_screen();
      draw_all_pieces();
      replay_loop();
      leave_graphics();
      platform::display().set_title("");
    }
    main_menu();
  }
}

}  // namespace boardvue
