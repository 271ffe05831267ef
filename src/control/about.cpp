#include "control/about.h"

namespace boardvue {

// NOT BUILT YET
void show_about() {}

}  // namespace boardvue
