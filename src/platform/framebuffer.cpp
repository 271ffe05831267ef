#include "platform/framebuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/font.h"

namespace boardvue::platform {

Framebuffer& framebuffer() {
  static Framebuffer screen;
  return screen;
}

void Framebuffer::clear() {
  // A screen that nothing has drawn on since is still clear; replaying without drawing
  // clears it once a game.
  if (!blank_) {
    pixels_.fill(0);
    cells_.fill(TextCell{});
    blank_ = true;
  }
  ++version_;
}

namespace {

static_assert(std::endian::native == std::endian::little, "pixel groups are packed little-endian");

// Eight pixels at once: each set bit of a mask byte (bit 7 leftmost) becomes a 0xFF byte.
constexpr std::array<std::uint64_t, 256> byte_masks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int i = 0; i < 8; ++i) {
      // For 0x80 only i = 0 matches, filling the lowest byte, which little-endian order stores
      // first, at the leftmost pixel.
      if (bits & (0x80 >> i)) masks[bits] |= std::uint64_t{0xFF} << (8 * i);
    }
  }
  return masks;
}();

constexpr std::uint64_t repeated(std::uint8_t colour) {
  return colour * std::uint64_t{0x0101010101010101};
}

// memcpy because a group may start at any x, so the address need not be aligned for a 64-bit
// access.
void blend8(std::uint8_t* pixels, std::uint64_t mask, std::uint64_t colour) {
  std::uint64_t old;
  std::memcpy(&old, pixels, 8);
  const std::uint64_t blended = (old & ~mask) | (colour & mask);
  std::memcpy(pixels, &blended, 8);
}

}  // namespace

void Framebuffer::fill_rect(int x1, int y1, int x2, int y2, std::uint8_t colour,
                            const FillMask& mask) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, screen_width - 1);
  y2 = std::min(y2, screen_height - 1);
  if (x1 > x2 || y1 > y2) return;
  const std::uint64_t paint = repeated(colour);
  for (int y = y1; y <= y2; ++y) {
    const std::uint8_t bits = mask[y % 8];
    std::uint8_t* line = &pixels_[y * screen_width];
    int x = x1;
    // The mask byte turned so that its bit 7 falls on x.
    for (; x + 8 <= x2 + 1; x += 8) blend8(line + x, byte_masks[std::rotl(bits, x & 7)], paint);
    for (; x <= x2; ++x) {
      if (bits & (0x80 >> (x & 7))) line[x] = colour;
    }
  }
  changed();
}

void Framebuffer::hline(int x1, int x2, int y, std::uint8_t colour, std::uint16_t style) {
  if (y < 0 || y >= screen_height || x1 > x2) return;
  const int first = std::max(x1, 0);
  const int last = std::min(x2, screen_width - 1);
  if (first > last) return;
  const std::uint64_t paint = repeated(colour);
  std::uint8_t* line = &pixels_[y * screen_width];
  int x = first;
  // The style turned so that its bit 15 falls on x; its high byte covers the next 8 pixels.
  for (; x + 8 <= last + 1; x += 8) {
    blend8(line + x, byte_masks[std::rotl(style, (x - x1) & 15) >> 8], paint);
  }
  for (; x <= last; ++x) {
    if (style & (0x8000u >> ((x - x1) & 15))) line[x] = colour;
  }
  changed();
}

void Framebuffer::put_char(int row, int column, unsigned char character, std::uint8_t colour,
                           std::uint8_t background) {
  if (row < 1 || row > text_rows || column < 1 || column > text_columns) return;
  const int left = (column - 1) * cell_width;
  const int top = (row - 1) * cell_height;
  const std::uint64_t ink = repeated(colour);
  const std::uint64_t paper = repeated(background);
  for (int r = 0; r < cell_height; ++r) {
    const std::uint64_t glyph = byte_masks[font_glyphs[character][r]];
    const std::uint64_t pixels = (ink & glyph) | (paper & ~glyph);
    std::memcpy(&pixels_[(top + r) * screen_width + left], &pixels, 8);
  }
  cells_[(row - 1) * text_columns + column - 1] = TextCell{character, colour, true};
  changed();
}

}  // namespace boardvue::platform
