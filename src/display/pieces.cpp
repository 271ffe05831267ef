#include "display/pieces.h"

namespace boardvue {

// NOT BUILT YET
const GlyphPair glyph_table[6] = {};
void draw_glyph(std::int16_t, std::int16_t, const Glyph&) {}
void draw_piece_at(std::int16_t) {}
void draw_square(std::int16_t, std::int16_t, std::int16_t) {}

}  // namespace boardvue
