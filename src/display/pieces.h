// Piece glyphs, and a piece drawn from its letter and colours.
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

// The pair for a piece letter, or nullptr for any other letter.
const GlyphPair* find_glyph_pair(char piece);

void draw_glyph(std::int16_t x, std::int16_t y, const Glyph& glyph);
// The piece of letter `piece` with its glyphs' top-left corner at (x, top): the silhouette in
// the outline colour, then the body; nothing for a letter that is not a piece.
void draw_piece(char piece, std::int16_t body_colour, std::int16_t outline_colour, std::int16_t x,
                std::int16_t top);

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
