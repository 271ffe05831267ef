// The menu's program-wide state.
#pragma once

namespace boardvue {

extern char input_line[90];  // the line typed at the menu, and each piece of a support page

// Outside any replay, each variable once.
template <class Visit>
void visit_control_run_state(Visit&& visit) {
  visit(input_line);
}

}  // namespace boardvue
