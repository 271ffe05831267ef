// The diagnostics line at the bottom of the replay screen.
#pragma once

#include "replay/state.h"

namespace boardvue {

void show_diagnostic();

}  // namespace boardvue
