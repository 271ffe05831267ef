#include "control/program.h"

#include "control/chooser.h"
#include "control/game_state.h"
#include "control/main_menu.h"
#include "gamefile/loader.h"
#include "replay/key_loop.h"
#include "replay/replay_start.h"
#include "wholegame/shown_game.h"

namespace boardvue {

void replay_loaded_game(const std::string_view* content) {
  start_replay();
  wholegame::show_whole_game(content);
  replay_loop();
  leave_graphics();
  wholegame::hide_whole_game();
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
    if (names_pgn_games(load_name)) {
      choose_pgn_game(load_name);
      main_menu();
      continue;
    }
    load_game_file();
    if (game_loaded == 'y') replay_loaded_game();
    main_menu();
  }
}

}  // namespace boardvue
