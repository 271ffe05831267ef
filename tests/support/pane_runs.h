// A run of a game pane, for the tests that make panes by hand.
#pragma once

#include <string>
#include <utility>

#include "platform/game_pane.h"

namespace boardvue::platform {

inline PaneRun pane_run(std::string text, PaneStyle style, bool new_block = false, int step = -1,
                        int indent = 0, bool glued = false) {
  PaneRun run;
  run.text = std::move(text);
  run.style = style;
  run.new_block = new_block;
  run.step = step;
  run.indent = indent;
  run.glued = glued;
  return run;
}

}  // namespace boardvue::platform
