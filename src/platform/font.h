// The 8x16 console font, in code page 437 order.
#pragma once

namespace boardvue::platform {

inline constexpr int glyph_height = 16;

// Row 0 is the top; bit 7 of a row is the leftmost pixel. Generated at build time.
extern const unsigned char font_glyphs[256][glyph_height];

}  // namespace boardvue::platform
