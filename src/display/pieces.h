// Piece glyphs, and repainting one square.
#pragma once

#include <cstdint>

namespace boardvue {

inline constexpr std::int16_t glyph_lift = 5;
inline constexpr int glyph_rows = 40;

// Each row is two 16-pixel words, bit 15 leftmost.
struct Glyph {
  std::uint16_t rows[glyph_rows][2];
};

struct GlyphPair {
  char piece;
  const Glyph* silhouette;
  const Glyph* body;
};

extern const GlyphPair glyph_table[6];

void draw_glyph(std::int16_t x, std::int16_t y, const Glyph& glyph);
void draw_piece_at(std::int16_t square);
void draw_square(std::int16_t left, std::int16_t top, std::int16_t shade);

}  // namespace boardvue
