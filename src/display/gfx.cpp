/*
 * Writes the pixels for the inline drawing calls in gfx.h, which pass a framebuffer in only while
 * drawing is on and move the pen or text cell on themselves. The gfx_detail functions therefore
 * read the shared settings and leave them unchanged. Entering, leaving and clearing the screen go
 * straight to the platform.
 */
#include "display/gfx.h"

#include "platform/console.h"

namespace boardvue {

const FillMask speckle_mask = {0xfe, 0x7f, 0xef, 0xfd, 0xf7, 0xbf, 0xfb, 0xdf};
const FillMask panel_mask = {0xfa, 0xff, 0xe9, 0xff, 0xf4, 0xff, 0xfa, 0xff};
const FillMask solid_mask = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

void gfx_detail::draw_rows(platform::Framebuffer& screen, std::int16_t x, std::int16_t y,
                           const std::uint16_t (*rows)[2], int count) {
  const auto middle = static_cast<std::int16_t>(x + 16);
  const std::uint8_t colour = gfx_state().colour;
  for (int r = 0; r < count; ++r) {
    const auto row_y = static_cast<std::int16_t>(y + r);
    screen.hline(x, static_cast<std::int16_t>(x + 15), row_y, colour, rows[r][0]);
    screen.hline(middle, static_cast<std::int16_t>(x + 31), row_y, colour, rows[r][1]);
  }
}

int gfx_enter_graphics() {
  if (!platform::enter_graphics()) return 0;
  // Reset only once the mode is set, so a refused mode leaves the settings as they were.
  gfx_state() = GfxState{};
  return 1;
}

void gfx_leave_graphics() {
  platform::leave_graphics();
}

void gfx_clear_screen() {
  if (platform::graphics_on()) {
    platform::clear_graphics();
  } else {
    platform::console_clear();
  }
}

void gfx_detail::fill_rect(platform::Framebuffer& screen, std::int16_t x1, std::int16_t y1,
                           std::int16_t x2, std::int16_t y2) {
  screen.fill_rect(x1, y1, x2, y2, gfx_state().colour, gfx_state().mask);
}

void gfx_detail::line(platform::Framebuffer& screen, std::int16_t x, std::int16_t y) {
  const GfxState& state = gfx_state();
  // The stored pen is still the line's start here, as gfx_line moves it afterwards. A call that
  // changes row draws nothing, yet the pen still moves to its end.
  if (y == state.y) screen.hline(state.x, x, y, state.colour, state.line_style);
}

void gfx_detail::write_chars(platform::Framebuffer& screen, const char* text, std::int16_t length) {
  const GfxState& state = gfx_state();
  for (std::int16_t i = 0; i < length; ++i) {
    screen.put_char(state.text_row, state.text_column + i, static_cast<unsigned char>(text[i]),
                    state.text_colour, state.text_background);
  }
}

}  // namespace boardvue
