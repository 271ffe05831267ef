#include "replay/key_loop.h"

#include <cstring>

#include "gamefile/export.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/scan_codes.h"
#include "position/decoder.h"
#include "replay/diagnostics.h"
#include "replay/stepping.h"

namespace boardvue {

const char dummy_entry[] = "* dummy  ";

namespace {

constexpr char key_escape = 27;
constexpr char consumed_extended_key = 'Z';
constexpr signed char scan_down = platform::scan::down.plain;
constexpr signed char scan_up = platform::scan::up.plain;
constexpr signed char scan_ctrl_home = platform::scan::home.ctrl;
constexpr signed char scan_ctrl_end = platform::scan::end.ctrl;

void read_next_key() {
  last_key = static_cast<char>(platform::read_key());
}

void read_extended_key() {
  last_extended_key = static_cast<signed char>(platform::read_scan_code());
}

// True when the step ends the replay at once.
bool act_on_key() {
  switch (last_key) {
    case 'd':
    case 'D':
      step_forward();
      return replay_stop == 'y';
    case 'u':
    case 'U':
      step_back();
      return false;
    default:
      return false;
  }
}

// True when the step ends the replay at once.
bool act_on_extended_key() {
  const int scan = last_extended_key;  // NOLINT(bugprone-signed-char-misuse): see below
  if (scan == scan_down) {
    step_forward();
    if (replay_stop == 'y') return true;
    if (replay_stop == 'Y') replay_stop = 'y';
  }
  if (scan == scan_up) step_back();
  if (scan == scan_ctrl_home) {
    export_game();
    platform::display().show_note(export_note);
  }
  // Signed on purpose: Alt+9 arrives as a negative byte and selects no line.
  if (scan >= platform::scan::alt_digit(1) && scan <= platform::scan::alt_digit(9))
    show_diagnostic();
  if (scan == scan_ctrl_end) show_diagnostic();
  return false;
}

}  // namespace

void start_played_moves() {
  static_assert(sizeof dummy_entry <= sizeof(PlayedMove::text));
  std::memcpy(played_moves[0].text, dummy_entry, sizeof dummy_entry);
  played_count = 1;
  played_top = 0;
}

void replay_loop() {
  start_played_moves();
  read_next_key();
  for (;;) {
    if (last_key == key_escape) break;
    if (replay_stop == 'y') break;
    bool stop_now;
    if (last_key == 0) {
      last_key = consumed_extended_key;
      read_extended_key();
      stop_now = act_on_extended_key();
    } else {
      stop_now = act_on_key();
    }
    if (key_taken_hook != nullptr) key_taken_hook();
    if (stop_now) break;
    read_next_key();
  }
  // A stop that came with the first byte of an extended key leaves its scan code waiting.
  if (last_key == 0) read_extended_key();
}

}  // namespace boardvue
