/*
 * Takes the program from a loaded game into the replay screen and out again. start_replay switches
 * the mode first, builds the caption in the shared replay_caption, then draws and resets the
 * played moves; leave_graphics empties that same buffer and passes it on, so the old caption does
 * not stay up.
 */
#include "replay/replay_start.h"

#include <algorithm>
#include <cstring>

#include "display/gfx.h"
#include "gamefile/loader.h"
#include "platform/console.h"
#include "platform/display.h"
#include "position/board.h"
#include "replay/key_loop.h"
#include "replay/screen.h"

namespace boardvue {

namespace {

constexpr int longest_caption_name = 200;
constexpr char dash[] = " \u2014 ";
constexpr char replay_keys[] = "d/\u2193 forward \u00b7 u/\u2191 back \u00b7 Esc menu";
// Sizes are in bytes, so the arrows count in full. Both sizeof terms include a terminator, one
// more than the caption needs.
static_assert(longest_caption_name + sizeof dash + sizeof replay_keys <= sizeof replay_caption);

void show_caption() {
  platform::display().set_caption(replay_caption);
}

}  // namespace

void enter_graphics() {
  if (gfx_enter_graphics() == 0) {
    platform::console_write("\n\nUnable to Proceed, VGA adapter required w/ color monitor.\n");
    platform::exit_program(0);
  }
}

void leave_graphics() {
  gfx_clear_screen();
  gfx_leave_graphics();
  replay_caption[0] = '\0';
  show_caption();
}

void start_replay() {
  enter_graphics();
  // The name cut to its first bytes, then the keys: a copy, for the many replays of a tool.
  const char* name = load_name != nullptr ? load_name : "";
  char* end = std::copy_n(name, strnlen(name, longest_caption_name), replay_caption);
  end = std::copy_n(dash, sizeof dash - 1, end);
  *std::copy_n(replay_keys, sizeof replay_keys - 1, end) = '\0';
  show_caption();
  platform::display().set_board_layout(board_layout());
  draw_screen();
  // Has to follow draw_screen, which sets up the start position if no setup block did and would
  // paint over pieces drawn earlier.
  draw_all_pieces();
  start_played_moves();
}

}  // namespace boardvue
