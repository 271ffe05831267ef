// The replay screen's keyboard loop.
#pragma once

namespace boardvue {

extern const char dummy_entry[];       // entry 0 of the played moves
extern char last_key;                  // the key read last; 0 for an extended key
extern signed char last_extended_key;  // the scan code of the extended key read last
extern char replay_stop;               // 'n', 'Y' (stop requested) or 'y' (stopped)
extern char stop_on_error;             // 'y': a failed move stops the replay at the next key

// Called after each key the loop acts on, the one that ends the replay too; none by default.
extern void (*key_taken_hook)();

void replay_loop();
// The replay loop's start: the dummy entry alone in `played_moves`.
void start_played_moves();

}  // namespace boardvue
