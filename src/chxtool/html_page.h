// A replay as one web page that needs nothing beside it: the replay screen's frames, forward
// and after a take-back, as rectangles of one palette PNG that the page paints on a canvas.
#pragma once

#include <string>
#include <vector>

namespace boardvue::chxtool {

struct PageFrames {
  int steps = 0;  // frames 0..steps forward
  // Per forward frame: x, y, w, h, and where in the atlas, for each rectangle over the frame
  // before (frame 0: the whole screen).
  std::vector<std::vector<int>> forward;
  // Per step n < steps, the screen after n + 1 steps and one take-back: 0 when its rectangles
  // go over forward frame n, 1 over n + 1, then the rectangles.
  std::vector<std::vector<int>> back;
  std::vector<int> line;      // per forward frame: the game line its step played; -1 for none
  std::vector<int> top;       // per forward frame: the game line in the move panel's top row
  std::vector<int> back_top;  // the same for each back frame
  std::string atlas;          // the PNG
  bool stopped = false;       // the last step ended on an error
};

// Steps the replay left at its start by start_shown_replay to its end, taking each frame; false
// when a step back could not be taken (`why` says why).
bool record_page_frames(PageFrames& frames, std::string& why);

// The page: `title` in its head, the screen at `scale`, the keys under it.
std::string page_html(const PageFrames& frames, const std::string& title, int scale);

// Text for HTML, with &, <, > and " as entities.
std::string html_text(const std::string& text);

}  // namespace boardvue::chxtool
