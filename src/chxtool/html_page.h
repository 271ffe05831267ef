// A replay as one web page that needs nothing beside it: the replay screen's frames, forward
// and after a take-back, as rectangles of one palette PNG that the page paints on a canvas.
#pragma once

#include <string>
#include <vector>

#include "chxtool/page_pane.h"

namespace boardvue::chxtool {

struct PageFrames {
  int steps = 0;  // frames 0..steps forward
  // Each frame is painted over a base frame: the index of the base, how many pixels the move
  // panel's rows move down over it (-16: up one text row), then for each rectangle x, y, w,
  // h and its place in the atlas.
  // Forward frame n: over frame n - 1 (frame 0: the whole screen).
  std::vector<std::vector<int>> forward;
  // Per step n < steps, the screen after n + 1 steps and one take-back: over forward frame n
  // (base 0) or n + 1 (base 1).
  std::vector<std::vector<int>> back;
  std::vector<int> line;      // per forward frame: the game line its step played; -1 for none
  std::vector<int> top;       // per forward frame: the game line in the move panel's top row
  std::vector<int> back_top;  // the same for each back frame
  std::string atlas;          // the PNG
  bool stopped = false;       // the last step ended on an error
};

// Steps the replay left at its start by start_shown_replay to its end, taking each frame; false
// when the frames cannot be encoded (`why` says why).
bool record_page_frames(PageFrames& frames, std::string& why);

// The page: `title` in its head, the screen at `scale`, the keys under it, and beside the
// screen (under it where the window is narrow) the game pane when there is one.
std::string page_html(const PageFrames& frames, const std::string& title, int scale,
                      const PagePane& pane = {});

// Text for HTML, with &, <, > and " as entities.
std::string html_text(const std::string& text);

}  // namespace boardvue::chxtool
