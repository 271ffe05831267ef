// The diagnostics line at the bottom of the replay screen.
#pragma once

namespace boardvue {

extern char diagnostics_on;

void show_diagnostic();

}  // namespace boardvue
