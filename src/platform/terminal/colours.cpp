/*
 * Translates colours into what a terminal of a given kind understands. colour_mode_for picks the
 * kind, ink_for_vga and ink_for_rgb turn a palette index or an RGB value into an Ink for it, and
 * append_sgr_colour writes that Ink out as text. An Ink carries no mark of its mode, so the same
 * mode must be used to make it and to write it.
 */
#include "platform/terminal/colours.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/palette.h"

namespace boardvue::platform::terminal {
namespace {

int red(std::uint32_t rgb) {
  return (rgb >> 16) & 0xFF;
}
int green(std::uint32_t rgb) {
  return (rgb >> 8) & 0xFF;
}
int blue(std::uint32_t rgb) {
  return rgb & 0xFF;
}

int distance(std::uint32_t a, std::uint32_t b) {
  const int dr = red(a) - red(b), dg = green(a) - green(b), db = blue(a) - blue(b);
  return dr * dr + dg * dg + db * db;
}

constexpr std::array<int, 6> cube_levels = {0, 95, 135, 175, 215, 255};

int nearest_cube_step(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    // A tie keeps the lower step: 115 is 20 away from both 95 and 135 and gives step 1.
    if (std::abs(cube_levels[i] - value) < std::abs(cube_levels[best] - value)) best = i;
  }
  return best;
}

}  // namespace

ColourMode colour_mode_for(const char* colorterm, const char* term) {
  // COLORTERM is asked first and must match exactly; TERM only has to contain 256, as
  // xterm-256color does.
  if (colorterm &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    return ColourMode::truecolour;
  }
  if (term && std::strstr(term, "256")) return ColourMode::indexed256;
  return ColourMode::ansi16;
}

std::uint32_t packed_rgb(int vga_index) {
  const Rgb& c = vga_palette[vga_index & 15];
  return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

int nearest_vga(std::uint32_t rgb) {
  int best = 0;
  for (int i = 1; i < 16; ++i) {
    if (distance(rgb, packed_rgb(i)) < distance(rgb, packed_rgb(best))) best = i;
  }
  return best;
}

int nearest_xterm256(std::uint32_t rgb) {
  const int r = nearest_cube_step(red(rgb)), g = nearest_cube_step(green(rgb)),
            b = nearest_cube_step(blue(rgb));
  const std::uint32_t cube = (std::uint32_t(cube_levels[r]) << 16) |
                             (std::uint32_t(cube_levels[g]) << 8) | std::uint32_t(cube_levels[b]);
  const int average = (red(rgb) + green(rgb) + blue(rgb)) / 3;
  // The ramp runs from 8 to 238 in tens, and adding 5 rounds to the nearest: an average of 128
  // gives (128 - 8 + 5) / 10 = 12, which is level 128. An average of 255 gives 25 and is held to
  // 23.
  int grey_step = (average - 8 + 5) / 10;
  grey_step = grey_step < 0 ? 0 : grey_step > 23 ? 23 : grey_step;
  const std::uint32_t level = 8 + 10 * grey_step;
  const std::uint32_t grey = (level << 16) | (level << 8) | level;
  if (distance(rgb, grey) < distance(rgb, cube)) return 232 + grey_step;
  return 16 + 36 * r + 6 * g + b;
}

Ink ink_for_vga(ColourMode mode, int vga_index) {
  // A palette index needs no search by distance on a 16-colour terminal; the table gives its ANSI
  // number.
  if (mode == ColourMode::ansi16) return ansi_for_vga[vga_index & 15];
  return ink_for_rgb(mode, packed_rgb(vga_index));
}

Ink ink_for_rgb(ColourMode mode, std::uint32_t rgb) {
  switch (mode) {
    case ColourMode::truecolour:
      return rgb & 0xFFFFFF;
    case ColourMode::indexed256:
      return static_cast<Ink>(nearest_xterm256(rgb));
    case ColourMode::ansi16:
      break;
  }
  return ansi_for_vga[nearest_vga(rgb)];
}

void append_sgr_colour(std::string& out, ColourMode mode, Ink ink, bool background) {
  char text[24];
  switch (mode) {
    case ColourMode::truecolour:
      std::snprintf(text, sizeof text, "%d;2;%d;%d;%d", background ? 48 : 38, red(ink), green(ink),
                    blue(ink));
      break;
    case ColourMode::indexed256:
      std::snprintf(text, sizeof text, "%d;5;%u", background ? 48 : 38, ink & 0xFF);
      break;
    case ColourMode::ansi16: {
      const unsigned index = ink & 15;
      // Inks 8 to 15 have their own codes: foreground 12 is 90 + 4 = 94, background 3 is 40 + 3 =
      // 43.
      const unsigned base = index < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
      std::snprintf(text, sizeof text, "%u", base + (index & 7));
      break;
    }
  }
  out += text;
}

}  // namespace boardvue::platform::terminal
