#include "control/program.h"

#include "control/chooser.h"
#include "control/game_state.h"
#include "control/main_menu.h"
#include "gamefile/loader.h"
#include "replay/key_loop.h"
#include "replay/replay_start.h"

namespace boardvue {

void run_program(int argc, char** argv) {
  // A name from the command line is used as typed; the menu's name rule does not apply to it.
  if (argc == 2) {
    load_name = argv[1];
    reset_game_state();
  } else {
    main_menu();
  }
  for (;;) {
    if (names_pgn_games(load_name)) {
      choose_pgn_game(load_name);
      main_menu();
      continue;
    }
    load_game_file();
    if (game_loaded == 'y') {
      start_replay();
      replay_loop();
      leave_graphics();
    }
    main_menu();
  }
}

}  // namespace boardvue
