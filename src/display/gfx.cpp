/*
 * Keeps the current pen, fill and text settings in one shared state and passes them to the
 * platform framebuffer with each drawing call. Callers therefore set colour, mask, style or
 * position first and draw afterwards. A separate switch suppresses fills, lines and text without
 * stopping the settings from being changed.
 */
#include "display/gfx.h"

#include "platform/console.h"

namespace boardvue {

const FillMask speckle_mask = {0xfe, 0x7f, 0xef, 0xfd, 0xf7, 0xbf, 0xfb, 0xdf};
const FillMask panel_mask = {0xfa, 0xff, 0xe9, 0xff, 0xf4, 0xff, 0xfa, 0xff};
const FillMask solid_mask = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
namespace {

GfxState state;
bool drawing = true;

// Keeps the low four bits, so any value lands in 0 to 15: 14 stays 14 and 16 becomes 0.
std::uint8_t palette_index(std::int16_t colour) {
  return static_cast<std::uint8_t>(colour & 0x0F);
}

}  // namespace

int gfx_enter_graphics() {
  if (!platform::enter_graphics()) return 0;
  // Settings return to their defaults only once the mode is set; a refusal leaves them alone. The
  // drawing switch is not part of them and carries over.
  state = GfxState{};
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

void gfx_set_colour(std::int16_t colour) {
  state.colour = palette_index(colour);
}

void gfx_set_fill_mask(const FillMask& mask) {
  state.mask = mask;
}

void gfx_fill_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (!drawing) return;
  platform::framebuffer().fill_rect(x1, y1, x2, y2, state.colour, state.mask);
}

void gfx_set_line_style(std::uint16_t style) {
  state.line_style = style;
}

void gfx_move(std::int16_t x, std::int16_t y) {
  state.x = x;
  state.y = y;
}

// The program draws only horizontal lines, left to right; nothing else is drawn.
void gfx_line(std::int16_t x, std::int16_t y) {
  // A line to another row only moves the pen. The pen also moves with drawing off, so later
  // positions stay the same.
  if (drawing && y == state.y)
    platform::framebuffer().hline(state.x, x, y, state.colour, state.line_style);
  gfx_move(x, y);
}

void gfx_set_text_cell(std::int16_t row, std::int16_t column) {
  state.text_row = row;
  state.text_column = column;
}

void gfx_set_text_colour(std::int16_t colour) {
  state.text_colour = palette_index(colour);
}

void gfx_set_text_background(std::int16_t colour) {
  state.text_background = palette_index(colour);
}

void gfx_write_text(const char* text) {
  if (!drawing) return;
  auto& screen = platform::framebuffer();
  for (; *text; ++text) {
    screen.put_char(state.text_row, state.text_column, static_cast<unsigned char>(*text),
                    state.text_colour, state.text_background);
    // The column advances by one per character with no wrapping, and a later call continues from
    // there.
    ++state.text_column;
  }
}

void gfx_set_drawing(bool on) {
  drawing = on;
}

bool gfx_drawing() {
  return drawing;
}

// The reference is to the live settings, so colours written through it bypass palette_index.
GfxState& gfx_state() {
  return state;
}

}  // namespace boardvue
