// The about screen.
#pragma once

namespace boardvue {

void show_about();

}  // namespace boardvue
