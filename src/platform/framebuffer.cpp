#include "platform/framebuffer.h"

#include <algorithm>
#include <utility>

#include "platform/font.h"

namespace boardvue::platform {

Framebuffer& framebuffer() {
  static Framebuffer screen;
  return screen;
}

void Framebuffer::clear() {
  pixels_.fill(0);
  cells_.fill(TextCell{});
  dirty_.set();
  ++version_;
}

void Framebuffer::mark_dirty(int x1, int y1, int x2, int y2) {
  for (int r = y1 / cell_height; r <= y2 / cell_height; ++r) {
    for (int c = x1 / cell_width; c <= x2 / cell_width; ++c) dirty_.set(r * text_columns + c);
  }
  ++version_;
}

void Framebuffer::fill_rect(int x1, int y1, int x2, int y2, std::uint8_t colour,
                            const FillMask& mask) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, screen_width - 1);
  y2 = std::min(y2, screen_height - 1);
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y) {
    const std::uint8_t bits = mask[y % 8];
    std::uint8_t* line = &pixels_[y * screen_width];
    for (int x = x1; x <= x2; ++x) {
      if (bits & (0x80 >> (x % 8))) line[x] = colour;
    }
  }
  mark_dirty(x1, y1, x2, y2);
}

void Framebuffer::hline(int x1, int x2, int y, std::uint8_t colour, std::uint16_t style) {
  if (y < 0 || y >= screen_height || x1 > x2) return;
  const int first = std::max(x1, 0);
  const int last = std::min(x2, screen_width - 1);
  if (first > last) return;
  std::uint8_t* line = &pixels_[y * screen_width];
  for (int x = first; x <= last; ++x) {
    if (style & (0x8000 >> ((x - x1) % 16))) line[x] = colour;
  }
  mark_dirty(first, y, last, y);
}

void Framebuffer::put_char(int row, int column, unsigned char character, std::uint8_t colour,
                           std::uint8_t background) {
  if (row < 1 || row > text_rows || column < 1 || column > text_columns) return;
  const int left = (column - 1) * cell_width;
  const int top = (row - 1) * cell_height;
  for (int r = 0; r < cell_height; ++r) {
    const unsigned char bits = font_glyphs[character][r];
    std::uint8_t* line = &pixels_[(top + r) * screen_width + left];
    for (int c = 0; c < cell_width; ++c) line[c] = (bits & (0x80 >> c)) ? colour : background;
  }
  cells_[(row - 1) * text_columns + column - 1] = TextCell{character, colour, true};
  mark_dirty(left, top, left + cell_width - 1, top + cell_height - 1);
}

}  // namespace boardvue::platform
