#include "replay/diagnostics.h"

namespace boardvue {

char diagnostics_on = 'n';

// NOT BUILT YET
void show_diagnostic() {}

}  // namespace boardvue
