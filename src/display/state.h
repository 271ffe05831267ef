// What is drawn and how: the display layer's program-wide state, and the screen it draws on.
#pragma once

#include "display/gfx.h"
#include "platform/framebuffer.h"

namespace boardvue {

// The pen, the fill and the text cell (gfx_state()), and the pixels. Whether drawing is on
// is a tool's choice, not the replay's: gfx_drawing() keeps it apart.
template <class Visit>
void visit_display_state(Visit&& visit) {
  visit(gfx_state()), visit(platform::framebuffer());
}

}  // namespace boardvue
