#include "gamefile/export.h"

namespace boardvue {

// NOT BUILT YET
void export_game() {}

}  // namespace boardvue
