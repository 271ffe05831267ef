// The graphics operations the program draws with, over the platform's framebuffer.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/framebuffer.h"

namespace boardvue {

using FillMask = platform::FillMask;

// The fill masks the program paints with.
extern const FillMask speckle_mask;  // the board's squares and the backdrop
extern const FillMask panel_mask;    // the bottom band
extern const FillMask solid_mask;    // every pixel

// The pen, the fill and the text cell the next operations use.
struct GfxState {
  std::uint8_t colour = 15;
  FillMask mask = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  std::uint16_t line_style = 0xFFFF;
  std::int16_t x = 0, y = 0;
  std::int16_t text_row = 1, text_column = 1;
  std::uint8_t text_colour = 15, text_background = 0;
};

// The settings and whether pixels are written; inline, since the replay sets them at every
// step and an undrawn replay does little else with them.
namespace gfx_detail {
inline GfxState state;
inline bool drawing = true;
void draw_rows(platform::Framebuffer& screen, std::int16_t x, std::int16_t y,
               const std::uint16_t (*rows)[2], int count);
void write_chars(platform::Framebuffer& screen, const char* text, std::int16_t length);
void fill_rect(platform::Framebuffer& screen, std::int16_t x1, std::int16_t y1, std::int16_t x2,
               std::int16_t y2);
void line(platform::Framebuffer& screen, std::int16_t x, std::int16_t y);
constexpr std::uint8_t palette_index(std::int16_t colour) {
  return static_cast<std::uint8_t>(colour & 0x0F);
}
}  // namespace gfx_detail

// Tools that replay games without showing them switch drawing off: the operations then write
// no pixel but change everything else as they would. On at the start.
inline void gfx_set_drawing(bool on) {
  gfx_detail::drawing = on;
}
inline bool gfx_drawing() {
  return gfx_detail::drawing;
}
// The settings in force, for a tool that puts the replay back where it was.
inline GfxState& gfx_state() {
  return gfx_detail::state;
}
// The one place that decides whether pixels are written: every operation changes the settings
// either way and stores pixels only through this.
inline platform::Framebuffer* gfx_canvas() {
  return gfx_detail::drawing ? &platform::framebuffer() : nullptr;
}

// 0 when the 640x480 16-colour mode cannot be set.
int gfx_enter_graphics();
void gfx_leave_graphics();
void gfx_clear_screen();
inline void gfx_set_colour(std::int16_t colour) {
  gfx_state().colour = gfx_detail::palette_index(colour);
}
inline void gfx_set_fill_mask(const FillMask& mask) {
  gfx_state().mask = mask;
}
inline void gfx_fill_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (auto* screen = gfx_canvas()) gfx_detail::fill_rect(*screen, x1, y1, x2, y2);
}
inline void gfx_set_line_style(std::uint16_t style) {
  gfx_state().line_style = style;
}
inline void gfx_move(std::int16_t x, std::int16_t y) {
  gfx_state().x = x;
  gfx_state().y = y;
}
// The program draws only horizontal lines, left to right; nothing else is drawn.
inline void gfx_line(std::int16_t x, std::int16_t y) {
  if (auto* screen = gfx_canvas()) gfx_detail::line(*screen, x, y);
  gfx_move(x, y);
}
// `count` rows of two 16-pixel words (bit 15 leftmost) from (x, y) down, as styled lines
// x..x+15 and x+16..x+31; the pen and line style are left where the last line leaves them.
inline void gfx_draw_rows(std::int16_t x, std::int16_t y, const std::uint16_t (*rows)[2],
                          int count) {
  if (count <= 0) return;
  if (auto* screen = gfx_canvas()) gfx_detail::draw_rows(*screen, x, y, rows, count);
  gfx_set_line_style(rows[count - 1][1]);
  gfx_move(static_cast<std::int16_t>(x + 31), static_cast<std::int16_t>(y + count - 1));
}
inline void gfx_set_text_cell(std::int16_t row, std::int16_t column) {
  gfx_state().text_row = row;
  gfx_state().text_column = column;
}
inline void gfx_set_text_colour(std::int16_t colour) {
  gfx_state().text_colour = gfx_detail::palette_index(colour);
}
inline void gfx_set_text_background(std::int16_t colour) {
  gfx_state().text_background = gfx_detail::palette_index(colour);
}
// The first `length` characters of `text`, none of them a terminator.
inline void gfx_write_chars(const char* text, std::int16_t length) {
  if (auto* screen = gfx_canvas()) gfx_detail::write_chars(*screen, text, length);
  gfx_state().text_column = static_cast<std::int16_t>(gfx_state().text_column + length);
}
inline void gfx_write_text(const char* text) {
  gfx_write_chars(text, static_cast<std::int16_t>(std::strlen(text)));
}
// A text of `length` characters (at most a screen row) that `make(out)` writes into `out`,
// made only when it is drawn; for a text whose making changes nothing else. The text cell
// moves on the same either way.
template <typename Make>
void gfx_write_made_text(std::int16_t length, Make make) {
  if (auto* screen = gfx_canvas()) {
    char text[platform::text_columns + 1];
    make(text);
    gfx_detail::write_chars(*screen, text, length);
  }
  gfx_state().text_column = static_cast<std::int16_t>(gfx_state().text_column + length);
}

}  // namespace boardvue
