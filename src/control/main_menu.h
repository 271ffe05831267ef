// The text-mode main menu between games.
#pragma once

#include "control/state.h"

namespace boardvue {

void main_menu();

}  // namespace boardvue
