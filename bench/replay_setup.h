// What the benchmarks share: a quiet display, loading a game, the replay screen.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "control/game_state.h"
#include "control/program.h"
#include "gamefile/loader.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "position/board.h"
#include "position/decoder.h"
#include "replay/key_loop.h"
#include "replay/replay_start.h"
#include "replay/screen.h"
#include "replay/stepping.h"

namespace boardvue::bench {

// A real game of 44 moves (88 half-moves), from the sample games.
constexpr char long_game[] = "kasparv.chx";

inline void quiet_display() {
  platform::install_display(std::make_unique<platform::HeadlessDisplay>(
      platform::ByteInput(std::string(64, '\n')), platform::HeadlessDisplay::Options{},
      [](std::string_view) {}));
}

inline void load(const char* name) {
  reset_game_state();
  load_name = name;
  load_game_file();
  if (game_loaded != 'y') std::abort();
}

inline void show_replay_screen() {
  start_replay();
}

inline bool can_step_forward() {
  return replay_stop != 'y' && error_flag == 'n' && current_line + 1 < line_count;
}

// Runs the benchmarks in a scratch copy of the sample games, so nothing is written beside
// the sources.
int run_in_scratch_copy(int argc, char** argv);

}  // namespace boardvue::bench
