#include "gamefile/setup_records.h"

namespace boardvue {

char setup_state = 'n';
char setup_error = 'n';

// NOT BUILT YET
void apply_setup_record() {}

}  // namespace boardvue
