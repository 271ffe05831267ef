// The diagnostics line at the bottom of the replay screen.
#pragma once

namespace boardvue {

extern char diagnostics_on;  // 'y' once Alt+1 showed the line

void show_diagnostic();

}  // namespace boardvue
