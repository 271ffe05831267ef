/*
 * Holds the six chess pieces as text drawings and paints them on the graphics screen. At compile
 * time each drawing is checked and packed into two glyphs, a silhouette and a body, which
 * glyph_table pairs under the piece's letter. draw_piece looks up the pair and has draw_glyph
 * paint the silhouette in the outline colour, then the body over it. Each glyph row is painted as
 * two patterned lines through the shared gfx state, so colour, line style and pen position all
 * change. With drawing off, the same final state is set without going through the rows.
 */
#include "display/pieces.h"

#include "display/gfx.h"

namespace boardvue {
namespace {

// One art per piece serves both glyphs: '#' is the body, 'o' the outline that shows around the
// body and through its gaps, '.' leaves the square as it is. The silhouette is every '#' and
// 'o', the body every '#'.
using GlyphArt = const char* [glyph_rows];

// The characters the arts are checked against. A new ink needs adding here and to the ink strings
// below, or it would end up in neither glyph.
constexpr const char* glyph_alphabet = ".o#";

// inks lists the characters that count as set pixels, so one art gives different glyphs depending
// on the string passed. Being constexpr, it lets the glyphs below be built by the compiler, with
// no packing left for run time.
constexpr Glyph glyph_from(const GlyphArt& art, const char* inks) {
  Glyph glyph{};
  pack_art(art, inks, glyph.rows);
  return glyph;
}

// Includes the body pixels as well as the outline. In pawn row 14 the silhouette covers columns 10
// to 21 while the body covers only 13 to 18, so columns 10 to 12 and 19 to 21 keep the outline
// colour.
constexpr Glyph silhouette_of(const GlyphArt& art) {
  return glyph_from(art, "o#");
}
// Leaves out 'o', so each body pixel is also a silhouette pixel. That is what lets the body be
// painted second without reaching past the outline.
constexpr Glyph body_of(const GlyphArt& art) {
  return glyph_from(art, "#");
}

// Each art is 32 characters wide, one per pixel, and its rows run from 0 at the top to 39 at the
// bottom. A dot inside the shape, such as column 11 of row 1, belongs to neither glyph, so the
// square shows through there; an 'o' in the same place would be painted in the outline colour.
constexpr GlyphArt king_art = {
    "..........o..o####o..o..........",  // 0
    "........oo#.o######o.#oo........",  // 1
    "........oo##.o####o.##oo........",  // 2
    "........oo###oo##oo###oo........",  // 3
    "........oo############oo........",  // 4
    "........oo############oo........",  // 5
    "........oo###oo##oo###oo........",  // 6
    "........oo##o.o##o.o##oo........",  // 7
    "........oo#o.oo##oo.o#oo........",  // 8
    "............oo####oo............",  // 9
    "..oo########################oo..",  // 10
    ".oo##########################oo.",  // 11
    "..o##########################oo.",  // 12
    "..oo########################oo..",  // 13
    "...oo######################oo...",  // 14
    "....oo####################oo....",  // 15
    ".........oooooooooooooo.........",  // 16
    ".........oo##########oo.........",  // 17
    ".........oo##########oo.........",  // 18
    ".........oo##########oo.........",  // 19
    ".........oo##########oo.........",  // 20
    "......oooooooooooooooooooo......",  // 21
    "......oo################oo......",  // 22
    ".......ooooo.######oo...........",  // 23
    "...........oo######oo...........",  // 24
    "...........oo######oo...........",  // 25
    ".........oo##########oo.........",  // 26
    ".........oo##########oo.........",  // 27
    ".........oo##########oo.........",  // 28
    ".......oo##############oo.......",  // 29
    ".......oo##############oo.......",  // 30
    ".......oo##############oo.......",  // 31
    ".....oo##################oo.....",  // 32
    ".....oo##################oo.....",  // 33
    ".....oo##################oo.....",  // 34
    "..oo########################oo..",  // 35
    ".oo##########################oo.",  // 36
    "oo############################oo",  // 37
    "oooooooooooooooooooooooooooooooo",  // 38
    "oooooooooooooooooooooooooooooooo",  // 39
};

// Single 'o' characters within the body make details in the outline colour. Row 18 has them at
// columns 8, 12, 15, 16, 19 and 23, where the body glyph leaves the silhouette uncovered.
constexpr GlyphArt queen_art = {
    "..............oooo..............",  // 0
    ".............oo##oo.............",  // 1
    "........oooo.o####o.oooo........",  // 2
    ".......oo##ooo####ooo##oo.......",  // 3
    "..oooo.o####ooo##ooo####o.oooo..",  // 4
    ".oo##ooo####o.oo#o.o####ooo##oo.",  // 5
    ".o####ooo##oo.o##o.oo##ooo####o.",  // 6
    ".o####o.oo#o..o##o..o#oo.o####o.",  // 7
    ".oo##oo.o##o..o##o..o##o.oo##oo.",  // 8
    "..oo#o..o##oooo##oooo##o..o#oo..",  // 9
    "...o#oo.o###oo####oo###o.oo#o...",  // 10
    "...o##ooo###oo####oo###ooo##o...",  // 11
    "...oo##oo###oo####oo###oo##oo...",  // 12
    "....o###o####o####o####o###o....",  // 13
    "....o###o##############o###o....",  // 14
    "....oo####################oo....",  // 15
    "...ooo####################ooo...",  // 16
    "...oo######################oo...",  // 17
    "...oo###o###o##oo##o###o###oo...",  // 18
    "...oo######################oo...",  // 19
    "...oooo##################oooo...",  // 20
    "....oooooo############oooooo....",  // 21
    "......oooo############oooo......",  // 22
    "........oo############oo........",  // 23
    "........oo############oo........",  // 24
    "........oo############oo........",  // 25
    "........oo############oo........",  // 26
    "........oo############oo........",  // 27
    ".......ooo############ooo.......",  // 28
    ".......oo##############oo.......",  // 29
    "......ooo##############ooo......",  // 30
    ".....oooo##############oooo.....",  // 31
    ".....oo##################oo.....",  // 32
    "...oooo##################oooo...",  // 33
    "..ooooo##################ooooo..",  // 34
    ".ooo########################ooo.",  // 35
    "ooo##########################ooo",  // 36
    "oo############################oo",  // 37
    "oooooooooooooooooooooooooooooooo",  // 38
    ".oooooooooooooooooooooooooooooo.",  // 39
};

// Rows 0 to 3 are blank because the piece is shorter than the king and queen; the blank rows go at
// the top so that its base still ends at row 39. Rows made only of 'o', such as 13, 16, 28 and 31,
// are empty in the body glyph and show as bands in the outline colour.
constexpr GlyphArt rook_art = {
    "................................",  // 0
    "................................",  // 1
    "................................",  // 2
    "................................",  // 3
    ".....oooooo..oooooo..oooooo.....",  // 4
    "....oooooooooooooooooooooooo....",  // 5
    "....oo####oooo####oooo####oo....",  // 6
    "....oo####oooo####oooo####oo....",  // 7
    "....oo####oooo####oooo####oo....",  // 8
    "....oo####oooo####oooo####oo....",  // 9
    "....oo####################oo....",  // 10
    "....oo####################oo....",  // 11
    "....oo####################oo....",  // 12
    "....oooooooooooooooooooooooo....",  // 13
    ".....ooo################ooo.....",  // 14
    "......oo################oo......",  // 15
    "......oooooooooooooooooooo......",  // 16
    ".......oo##############oo.......",  // 17
    ".......oo##############oo.......",  // 18
    ".......oo##############oo.......",  // 19
    ".......oo##############oo.......",  // 20
    ".......oo##############oo.......",  // 21
    ".......oo##############oo.......",  // 22
    ".......oo##############oo.......",  // 23
    ".......oo##############oo.......",  // 24
    ".......oo##############oo.......",  // 25
    ".......oo##############oo.......",  // 26
    ".......oo##############oo.......",  // 27
    "......oooooooooooooooooooo......",  // 28
    "......oo################oo......",  // 29
    "......oo################oo......",  // 30
    ".....oooooooooooooooooooooo.....",  // 31
    ".....oo##################oo.....",  // 32
    "....ooo##################ooo....",  // 33
    "....oo####################oo....",  // 34
    "....oo####################oo....",  // 35
    "....oo####################oo....",  // 36
    "....oo####################oo....",  // 37
    "....oooooooooooooooooooooooo....",  // 38
    ".....oooooooooooooooooooooo.....",  // 39
};

// The slanting cut in the head is one 'o' per row in rows 8 to 11, moving from column 17 to column
// 15. Changing those to '#' would fill the cut with the body colour.
constexpr GlyphArt bishop_art = {
    ".............oooooo.............",  // 0
    "............ooo##ooo............",  // 1
    "............oo####oo............",  // 2
    "............oo####oo............",  // 3
    "............ooo##ooo............",  // 4
    ".............oooooo.............",  // 5
    "............ooo##ooo............",  // 6
    "...........ooo####ooo...........",  // 7
    "..........ooo####o#ooo..........",  // 8
    ".........ooo#####o##ooo.........",  // 9
    ".........oo#####o####oo.........",  // 10
    ".........oo####o#####oo.........",  // 11
    ".........oo##########oo.........",  // 12
    ".........ooo########ooo.........",  // 13
    "........oooooooooooooooo........",  // 14
    "........oo############oo........",  // 15
    "........oo############oo........",  // 16
    "........oo############oo........",  // 17
    "........oooooooooooooooo........",  // 18
    ".........ooo########ooo.........",  // 19
    "..........oo########oo..........",  // 20
    "..........oooooooooooo..........",  // 21
    "...........oo######oo...........",  // 22
    "...........oo######oo...........",  // 23
    "...........oo######oo...........",  // 24
    "...........oo######oo...........",  // 25
    "..........ooo######ooo..........",  // 26
    "..........oo########oo..........",  // 27
    ".........ooo########ooo.........",  // 28
    ".........oo##########oo.........",  // 29
    "........ooo##########ooo........",  // 30
    ".......ooo############ooo.......",  // 31
    "......ooo##############ooo......",  // 32
    "......oo################oo......",  // 33
    ".....ooo################ooo.....",  // 34
    ".....oo##################oo.....",  // 35
    ".....o####################o.....",  // 36
    ".....o####################o.....",  // 37
    ".....oooooooooooooooooooooo.....",  // 38
    ".....oooooooooooooooooooooo.....",  // 39
};

// The one drawing with a clear left and right: the head faces left, so a mirrored packing or
// drawing order would show here first. The two 'o' characters at columns 14 and 15 of row 12 form
// the eye, and a single 'o' near the right edge of every third row from 10 to 28 marks the mane.
constexpr GlyphArt knight_art = {
    "................................",  // 0
    "................................",  // 1
    "................................",  // 2
    "................................",  // 3
    "..............ooo.ooo...........",  // 4
    ".............ooooooooo..........",  // 5
    "............ooo#ooo#oo..........",  // 6
    "............oo##oo##ooo.........",  // 7
    "...........ooo#######ooo........",  // 8
    "..........ooo#########ooo.......",  // 9
    ".........ooo########o##oo.......",  // 10
    "........ooo############ooo......",  // 11
    ".......ooo####oo########oo......",  // 12
    "......ooo############o##ooo.....",  // 13
    ".....ooo#################oo.....",  // 14
    "....ooo##################oo.....",  // 15
    "....oo################o##ooo....",  // 16
    "....oo#o##################oo....",  // 17
    "....oo####################oo....",  // 18
    "....ooo#####oo#########o##oo....",  // 19
    ".....ooo###oooo###########oo....",  // 20
    "......oooooooooo##########oo....",  // 21
    ".......ooooo.ooo#######o##oo....",  // 22
    "............ooo###########oo....",  // 23
    "............oo############oo....",  // 24
    "...........ooo#########o##oo....",  // 25
    "..........ooo#############oo....",  // 26
    ".........ooo##############oo....",  // 27
    ".........oo############o##oo....",  // 28
    "........ooo###############oo....",  // 29
    ".......ooo################oo....",  // 30
    "......ooo#################oo....",  // 31
    ".....ooo#################ooo....",  // 32
    "....ooo##################ooo....",  // 33
    "....oo####################oo....",  // 34
    "....oo####################oo....",  // 35
    "....oo####################oo....",  // 36
    "....oo####################oo....",  // 37
    "....oooooooooooooooooooooooo....",  // 38
    ".....oooooooooooooooooooooo.....",  // 39
};

// The shortest piece: rows 0 to 11 are blank and its body begins at row 14. The blank rows still
// count towards the height, since draw_glyph goes through every row of a glyph and takes its y
// from the top of the whole art, not from the first inked row.
constexpr GlyphArt pawn_art = {
    "................................",  // 0
    "................................",  // 1
    "................................",  // 2
    "................................",  // 3
    "................................",  // 4
    "................................",  // 5
    "................................",  // 6
    "................................",  // 7
    "................................",  // 8
    "................................",  // 9
    "................................",  // 10
    "................................",  // 11
    "............oooooooo............",  // 12
    "...........oooooooooo...........",  // 13
    "..........ooo######ooo..........",  // 14
    ".........ooo########ooo.........",  // 15
    ".........oo##########oo.........",  // 16
    ".........oo##########oo.........",  // 17
    ".........oo##########oo.........",  // 18
    ".........oo##########oo.........",  // 19
    ".........ooo########ooo.........",  // 20
    "..........ooo######ooo..........",  // 21
    ".........ooooo####ooooo.........",  // 22
    "........oooooooooooooooo........",  // 23
    "........oo############oo........",  // 24
    "........ooo##########ooo........",  // 25
    ".........ooo########ooo.........",  // 26
    ".........ooo########ooo.........",  // 27
    "........ooo##########ooo........",  // 28
    "........oo############oo........",  // 29
    ".......oooooooooooooooooo.......",  // 30
    "......ooo##############ooo......",  // 31
    "......oo################oo......",  // 32
    ".....ooo################ooo.....",  // 33
    ".....oo##################oo.....",  // 34
    ".....oo##################oo.....",  // 35
    ".....oo##################oo.....",  // 36
    ".....oo##################oo.....",  // 37
    ".....oooooooooooooooooooooo.....",  // 38
    "......oooooooooooooooooooo......",  // 39
};

// An art that fails its check stops the build instead of showing up as a damaged piece on the
// board. A row left out of an initializer would otherwise compile, leaving a null pointer at the
// end of the array. A new art needs its own line here.
static_assert(art_is_well_formed(king_art, glyph_alphabet));
static_assert(art_is_well_formed(queen_art, glyph_alphabet));
static_assert(art_is_well_formed(rook_art, glyph_alphabet));
static_assert(art_is_well_formed(bishop_art, glyph_alphabet));
static_assert(art_is_well_formed(knight_art, glyph_alphabet));
static_assert(art_is_well_formed(pawn_art, glyph_alphabet));

// These are named objects at namespace scope, not temporaries, because glyph_table stores their
// addresses and needs them to last for the whole run.
constexpr Glyph king_silhouette = silhouette_of(king_art);
constexpr Glyph king_body = body_of(king_art);
constexpr Glyph queen_silhouette = silhouette_of(queen_art);
constexpr Glyph queen_body = body_of(queen_art);
constexpr Glyph rook_silhouette = silhouette_of(rook_art);
constexpr Glyph rook_body = body_of(rook_art);
constexpr Glyph bishop_silhouette = silhouette_of(bishop_art);
constexpr Glyph bishop_body = body_of(bishop_art);
constexpr Glyph knight_silhouette = silhouette_of(knight_art);
constexpr Glyph knight_body = body_of(knight_art);
constexpr Glyph pawn_silhouette = silhouette_of(pawn_art);
constexpr Glyph pawn_body = body_of(pawn_art);

}  // namespace

// The order is fixed by find_glyph_pair, which returns entries by number and does not compare the
// letters stored here. Moving a row without changing the switch would draw the wrong piece.
const GlyphPair glyph_table[6] = {
    {'K', &king_silhouette, &king_body},     {'Q', &queen_silhouette, &queen_body},
    {'R', &rook_silhouette, &rook_body},     {'B', &bishop_silhouette, &bishop_body},
    {'N', &knight_silhouette, &knight_body}, {'P', &pawn_silhouette, &pawn_body},
};

// Asked for every square whenever the pieces are drawn: the letter picks the pair.
const GlyphPair* find_glyph_pair(char piece) {
  // The match is on upper-case letters only, so 'k' or a blank falls to the default. The pointers
  // lead into the constant table, so the caller has nothing to release.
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
      // Null means there is no piece to draw; draw_piece tests for it before touching any setting.
      return nullptr;
  }
}

namespace {

// With drawing off nothing is drawn; the pen is left where the rows would have left it.
void skip_glyph(std::int16_t x, std::int16_t y) {
  // Matches the end of the last row in draw_glyph. For x = 100 and y = 40 the pen ends at 131, 79,
  // since the art is 32 pixels wide and 40 high. A change to the row loop that moves its end point
  // has to be repeated here.
  gfx_move(static_cast<std::int16_t>(x + 31), static_cast<std::int16_t>(y + glyph_rows - 1));
  // draw_glyph also ends with a solid line style, so later lines behave alike whether drawing is
  // on or off.
  gfx_set_line_style(0xFFFF);
}

}  // namespace

// Paints in whatever colour is current, so the caller sets it first. x and y give the top left
// corner, and the glyph covers x to x + 31.
void draw_glyph(std::int16_t x, std::int16_t y, const Glyph& glyph) {
  if (!gfx_drawing()) {
    skip_glyph(x, y);
    return;
  }
  for (int r = 0; r < glyph_rows; ++r) {
    const auto row_y = static_cast<std::int16_t>(y + r);
    // A line style holds 16 bits, so a 32-pixel row takes two lines: word 0 is the pattern for
    // columns 0 to 15 and word 1 for columns 16 to 31. The style has to be set before each line,
    // because gfx_line uses the one in force.
    gfx_set_line_style(glyph.rows[r][0]);
    // The pen must be on this row before the line is drawn, since gfx_line paints only when the
    // target y equals the pen's y. Without the move, the first half of each row would be lost.
    gfx_move(x, row_y);
    gfx_line(static_cast<std::int16_t>(x + 15), row_y);
    gfx_set_line_style(glyph.rows[r][1]);
    // The first line leaves the pen at x + 15, a column it has already covered, so the second half
    // starts one pixel further on.
    gfx_move(static_cast<std::int16_t>(x + 16), row_y);
    gfx_line(static_cast<std::int16_t>(x + 31), row_y);
  }
  // Without this the pattern of the last half row would stay in force and break up the next line
  // drawn by other code.
  gfx_set_line_style(0xFFFF);
}

// Paints one piece with its top left corner at x, top. It does not clear the square first, so
// pixels marked '.' keep what was there, and a piece drawn over another leaves parts of the old
// one visible.
void draw_piece(char piece, std::int16_t body_colour, std::int16_t outline_colour, std::int16_t x,
                std::int16_t top) {
  const GlyphPair* pair = find_glyph_pair(piece);
  // An unknown letter or an empty square returns here with colour, pen and line style unchanged.
  if (pair == nullptr) return;
  if (!gfx_drawing()) {
    // Only the body colour is set, because that is the colour a full drawing leaves behind; the
    // outline colour would already have been replaced by then.
    gfx_set_colour(body_colour);
    skip_glyph(x, top);
    return;
  }
  // The silhouette has to come first. It contains the body's pixels too, so painting it second
  // would cover the body and leave the piece in the outline colour alone.
  gfx_set_colour(outline_colour);
  draw_glyph(x, top, *pair->silhouette);
  gfx_set_colour(body_colour);
  draw_glyph(x, top, *pair->body);
}

}  // namespace boardvue
