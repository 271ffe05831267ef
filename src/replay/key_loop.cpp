#include "replay/key_loop.h"

namespace boardvue {

const char dummy_entry[] = "* dummy  ";
char last_key;
signed char last_extended_key = 0;
char replay_stop = 'n';
char stop_on_error = 'y';

// NOT BUILT YET
void replay_loop() {}

}  // namespace boardvue
