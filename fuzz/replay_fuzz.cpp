// A game file and the keys pressed on its replay screen. The input is the file's bytes, a
// NUL NUL separator, then the keys. After the keys, the game is loaded again and walked
// forward to the end, back to the start and forward again.
#include <cstdio>
#include <string>

#include "control/game_state.h"
#include "control/main_menu.h"
#include "control/program.h"
#include "fuzz_support.h"
#include "gamefile/loader.h"
#include "platform/console.h"
#include "position/board.h"
#include "position/decoder.h"
#include "replay/key_loop.h"
#include "replay/replay_start.h"
#include "replay/screen.h"
#include "replay/stepping.h"

using namespace boardvue;

namespace {

bool load() {
  reset_game_state();
  std::snprintf(game_file_name, sizeof game_file_name, "%s", "fuzz.chx");
  load_name = game_file_name;
  load_game_file();
  if (game_loaded != 'y') return false;
  start_replay();
  return true;
}

bool running() {
  return replay_stop != 'y' && error_flag == 'n';
}

void walk() {
  // A game line yields at most two half-moves, so these bounds reach every end.
  for (int i = 0; i < 2 * game_lines_size && running() && current_line + 1 < line_count; ++i) {
    step_forward();
  }
  for (int i = 0; i < played_moves_size && running() && played_top >= 2; ++i) step_back();
  for (int i = 0; i < 2 * game_lines_size && running() && current_line + 1 < line_count; ++i) {
    step_forward();
  }
  leave_graphics();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::enter_scratch_directory();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto split = input.find(std::string("\0\0", 2));
  const std::string file = input.substr(0, split);
  std::string keys = split == std::string::npos ? std::string() : input.substr(split + 2);
  fuzz::write_file("fuzz.chx", file);
  fuzz::install_keys(keys + std::string(4, '\n'));
  try {
    if (load()) {
      replay_loop();
      leave_graphics();
    }
    if (load()) walk();
  } catch (const fuzz::Exit&) {
  }
  platform::leave_graphics();
  return 0;
}
