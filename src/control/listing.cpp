#include "control/listing.h"

namespace boardvue {

const char find_pattern[] = "*.chx";

// NOT BUILT YET
void list_game_files() {}

}  // namespace boardvue
