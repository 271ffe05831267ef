// Setup blocks: records that place pieces for a position other than the normal start.
#pragma once

#include "gamefile/state.h"

namespace boardvue {

void apply_setup_record();

}  // namespace boardvue
