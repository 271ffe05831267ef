// The replay screen's program-wide state, every variable of it in one place.
#pragma once

#include <cstdint>

namespace boardvue {

// The keys.
extern char last_key;                  // the key read last; 0 for an extended key
extern signed char last_extended_key;  // the scan code of the extended key read last
extern char replay_stop;               // 'n', 'Y' (stop requested) or 'y' (stopped)
extern char stop_on_error;             // 'y': a failed move stops the replay at the next key
extern char diagnostics_on;            // 'y' once Alt+1 showed the line

// The panel shows game lines from panel_first_line in rows 4 to 22; the highlighted row is
// the cursor's (current_line, declared with the decoder that reads it).
extern std::int16_t panel_first_line;   // the game line in the panel's top row
extern std::int16_t panel_last_line;    // the game line in its bottom row
extern std::int16_t panel_scroll_line;  // past this line a step scrolls instead of moving down
extern std::int16_t highlight_row;      // the text row of the highlight
extern std::int16_t highlight_colour;   // 14, or 12 once an error was marked

// What a display may show beside the replay screen: the game file as it was loaded and the
// keys that step it; blank outside a replay. A longer name is cut to its first 200 bytes.
extern char replay_caption[256];

// Outside the replay's steps, so a restored replay leaves it as it is.
//
// Called after each key the loop acts on, the one that ends the replay too; none by default.
extern void (*key_taken_hook)();

// What a step of the replay reads or changes, each variable once.
template <class Visit>
void visit_replay_state(Visit&& visit) {
  visit(last_key), visit(last_extended_key), visit(replay_stop), visit(stop_on_error);
  visit(diagnostics_on);
  visit(panel_first_line), visit(panel_last_line), visit(panel_scroll_line);
  visit(highlight_row), visit(highlight_colour);
  visit(replay_caption);
}

// What no step changes.
template <class Visit>
void visit_replay_run_state(Visit&& visit) {
  visit(key_taken_hook);
}

// What a new game starts from, for the game reset: the panel, the highlight and the keys'
// flags, and the diagnostics line's hook.
void reset_replay_state();

}  // namespace boardvue
