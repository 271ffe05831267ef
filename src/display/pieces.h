// Piece glyphs, and a piece drawn from its letter and colours.
#pragma once

#include <cstdint>

#include "display/gfx.h"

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

// Inline, as the replay draws every piece whenever the pieces are drawn, undrawn as well.

// The pair for a piece letter, or nullptr for any other letter.
inline const GlyphPair* find_glyph_pair(char piece) {
  switch (piece) {
    case 'K':
      return &glyph_table[0];
    case 'Q':
      return &glyph_table[1];
    case 'R':
      return &glyph_table[2];
    case 'B':
      return &glyph_table[3];
    case 'N':
      return &glyph_table[4];
    case 'P':
      return &glyph_table[5];
    default:
      return nullptr;
  }
}

inline void draw_glyph(std::int16_t x, std::int16_t y, const Glyph& glyph) {
  gfx_draw_rows(x, y, glyph.rows, glyph_rows);
  gfx_set_line_style(0xFFFF);
}

// The piece of letter `piece` with its glyphs' top-left corner at (x, top): the silhouette in
// the outline colour, then the body; nothing for a letter that is not a piece.
inline void draw_piece(char piece, std::int16_t body_colour, std::int16_t outline_colour,
                       std::int16_t x, std::int16_t top) {
  const GlyphPair* pair = find_glyph_pair(piece);
  if (pair == nullptr) return;
  gfx_set_colour(outline_colour);
  draw_glyph(x, top, *pair->silhouette);
  gfx_set_colour(body_colour);
  draw_glyph(x, top, *pair->body);
}

// Bitmaps are written in the source as ASCII art, one string of art_width characters a row,
// and packed into words at compile time.
inline constexpr int art_width = 32;

constexpr bool art_has(const char* set, char c) {
  for (; *set != '\0'; ++set) {
    if (*set == c) return true;
  }
  return false;
}

// Every row is art_width characters long, each one of `alphabet`.
template <int N>
constexpr bool art_is_well_formed(const char* const (&art)[N], const char* alphabet) {
  for (const char* row : art) {
    int length = 0;
    for (; row[length] != '\0'; ++length) {
      if (!art_has(alphabet, row[length])) return false;
    }
    if (length != art_width) return false;
  }
  return true;
}

// Sets the bit of every character that is one of `inks`; words must start cleared.
template <int N>
constexpr void pack_art(const char* const (&art)[N], const char* inks,
                        std::uint16_t (&words)[N][2]) {
  for (int r = 0; r < N; ++r) {
    for (int c = 0; c < art_width; ++c) {
      if (art_has(inks, art[r][c])) {
        words[r][c / 16] |= static_cast<std::uint16_t>(0x8000u >> (c % 16));
      }
    }
  }
}

}  // namespace boardvue
