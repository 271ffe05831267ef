// The replay screen's keyboard loop.
#pragma once

namespace boardvue {

extern const char dummy_entry[];
extern char last_key;
extern signed char last_extended_key;
extern char replay_stop;  // 'n', 'Y' (stop requested) or 'y'
extern char stop_on_error;

void replay_loop();
// The replay loop's start: the dummy entry alone in `played_moves`.
void start_played_moves();

}  // namespace boardvue
