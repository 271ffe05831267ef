#include "position/square_drawing.h"

#include "display/gfx.h"
#include "display/pieces.h"
#include "position/board.h"

namespace boardvue {

// The black underlay shows through the speckle's clear bits, as on the board drawn whole.
void draw_square(std::int16_t left, std::int16_t top, std::int16_t shade) {
  const auto right = static_cast<std::int16_t>(left + 50);
  const auto bottom = static_cast<std::int16_t>(top + 50);
  gfx_set_colour(0);
  gfx_set_fill_mask(solid_mask);
  gfx_fill_rect(left, top, right, bottom);
  gfx_set_colour(shade);
  gfx_set_fill_mask(speckle_mask);
  gfx_fill_rect(left, top, right, bottom);
}

}  // namespace boardvue
