// The page's script: it paints the frames from the atlas, keeps the address's #step=N in
// step, and says what it shows in the canvas's data-step, data-frame and data-drawn (a count
// of paintings) once it has painted it, and in data-address the address it last set. Kept in
// page.js, where node --check reads it, and embedded at configure time.
#pragma once

namespace boardvue::chxtool {

extern const char page_script[];

}  // namespace boardvue::chxtool
