/*
 * Checks the built-in font by the shape of its glyphs rather than against stored bitmaps. Small
 * helpers turn a glyph into pixel counts, mirrored rows or column masks, and the tests compare
 * these with properties a usable font must have. They cover blank and visible characters, repeated
 * glyphs, the letter A, block elements and line drawing. The line tests take the plain single and
 * double lines as reference and measure the other pieces against them.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace boardvue::platform {
namespace {

using Glyph = const unsigned char (&)[glyph_height];

// Returns a reference to the array, not a pointer, so the callers' range-for loops know its
// length. The code must be a valid index, 0 to 255.
Glyph glyph(int code) {
  return font_glyphs[code];
}

int pixel_count(int code) {
  int count = 0;
  for (unsigned char row : glyph(code)) count += std::popcount(row);
  return count;
}

// Reverses the eight pixels of a row: bits 1 and 2 of 0x06 become 0x40 and 0x20, giving 0x60.
unsigned char mirrored(unsigned char row) {
  unsigned char result = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (row & (1 << bit)) result |= 0x80 >> bit;
  }
  return result;
}

// Rows in which the given column is set, as a bit mask over rows.
unsigned column_mask(int code, int column) {
  unsigned mask = 0;
  for (int row = 0; row < glyph_height; ++row) {
    // 0x80 is the leftmost pixel, so column 0 tests the top bit and column 7 the lowest. A line in
    // row 7 alone gives the mask 0x80.
    if (glyph(code)[row] & (0x80 >> column)) mask |= 1u << row;
  }
  return mask;
}

constexpr int kVertical = 0xB3, kHorizontal = 0xC4, kCross = 0xC5;
constexpr int kDoubleVertical = 0xBA, kDoubleHorizontal = 0xCD;

int horizontal_line_row() {
  for (int row = 0; row < glyph_height; ++row) {
    if (glyph(kHorizontal)[row] != 0) return row;
  }
  // A blank glyph gives -1, which fails the caller's check for row 7 or 8.
  return -1;
}

TEST(FontGlyphs, SpacesAreBlank) {
  for (int code : {0x00, 0x20, 0xFF}) EXPECT_EQ(pixel_count(code), 0) << std::hex << code;
}

TEST(FontGlyphs, EveryPrintableCharacterHasPixels) {
  for (int code = 0x01; code < 0xFF; ++code) {
    if (code != 0x20) {
      EXPECT_GT(pixel_count(code), 0) << std::hex << code;
    }
  }
}

TEST(FontGlyphs, DistinctCharactersLookDifferent) {
  const std::pair<int, int> pairs[] = {{'A', 'a'}, {0x01, 0x02}, {0x10, 0x11}, {0xE8, 0xED}};
  for (auto [a, b] : pairs) {
    EXPECT_NE(std::string(glyph(a), glyph(a) + glyph_height),
              std::string(glyph(b), glyph(b) + glyph_height))
        << std::hex << a << " vs " << b;
  }
}

// A font may draw near-synonyms such as • and ∙ alike, but a glyph repeated more often than that
// means lookups failed and fell back to the same stand-in.
TEST(FontGlyphs, NoGlyphIsSharedByMoreThanTwoCharacters) {
  std::map<std::string, std::vector<int>> users;
  for (int code = 0; code < 256; ++code) {
    // Blank glyphs are left out, because the three spaces share one on purpose and would break the
    // limit of two.
    if (pixel_count(code) > 0) {
      // Built from a pointer range, so zero rows are kept in the key instead of ending the string.
      users[std::string(glyph(code), glyph(code) + glyph_height)].push_back(code);
    }
  }
  for (const auto& [rows, codes] : users) {
    EXPECT_LE(codes.size(), 2u) << "first sharer " << std::hex << codes.front();
  }
}

TEST(FontGlyphs, CapitalALooksLikeAnA) {
  Glyph a = glyph('A');
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[glyph_height - 1], 0);
  for (int row = 6; row <= 10; ++row) EXPECT_NE(a[row], 0) << "row " << row;

  int top = 0;
  while (top < glyph_height && a[top] == 0) ++top;
  // Also stops the test if the glyph is blank, before a[top] would read past the last row.
  ASSERT_LT(top, 8);
  EXPECT_LE(std::popcount(a[top]), 2) << "pointed apex";
  int widest = 0;
  for (unsigned char row : a) widest = std::max(widest, std::popcount(row));
  EXPECT_GE(widest, 4) << "crossbar";
  for (int row = 0; row < glyph_height; ++row) {
    // The axis lies between columns 3 and 4, so a row such as 0x18 passes and 0x10 does not.
    EXPECT_EQ(a[row], mirrored(a[row])) << "symmetric, row " << row;
  }
}

TEST(FontGlyphs, BlockElementsFillTheirPartOfTheCell) {
  struct Case {
    int code;
    unsigned char upper_rows, lower_rows;
  };
  const Case cases[] = {
      {0xDB, 0xFF, 0xFF}, {0xDC, 0x00, 0xFF}, {0xDD, 0xF0, 0xF0},
      {0xDE, 0x0F, 0x0F}, {0xDF, 0xFF, 0x00},
  };
  for (const Case& c : cases) {
    for (int row = 0; row < glyph_height; ++row) {
      // 0xF0 is the left half of a row and 0x0F the right half; the lower half of the cell starts
      // at row 8.
      EXPECT_EQ(glyph(c.code)[row], row < 8 ? c.upper_rows : c.lower_rows)
          << std::hex << c.code << " row " << std::dec << row;
    }
  }
}

TEST(FontGlyphs, SingleLinesAreCentredAndCross) {
  const unsigned char column = glyph(kVertical)[0];
  // Eight columns have no middle one, so either neighbour of the centre will do, column 3 (0x10)
  // or column 4 (0x08). The same goes for rows 7 and 8 below.
  EXPECT_TRUE(column == 0x10 || column == 0x08) << "column bits " << int{column};
  for (unsigned char row : glyph(kVertical)) EXPECT_EQ(row, column);

  const int line_row = horizontal_line_row();
  EXPECT_TRUE(line_row == 7 || line_row == 8) << line_row;
  EXPECT_EQ(pixel_count(kHorizontal), 8);

  for (int row = 0; row < glyph_height; ++row) {
    // The cross must be exactly the two plain lines laid over each other: a full row where the
    // horizontal line runs, the vertical line's pixel in the others.
    EXPECT_EQ(glyph(kCross)[row], row == line_row ? 0xFF : column) << "row " << row;
  }
}

// Each box-drawing piece must meet its neighbours: whatever crosses an edge of the cell has to
// line up with the plain single or double line that continues it.
TEST(FontGlyphs, BoxDrawingJoinsAtCellEdges) {
  struct Case {
    int code;
    const char* arms;  // up, down, left, right: 0 none, 1 single, 2 double
  };
  const Case cases[] = {
      {0xB3, "1100"}, {0xB4, "1110"}, {0xB5, "1120"}, {0xB6, "2210"}, {0xB7, "0210"},
      {0xB8, "0120"}, {0xB9, "2220"}, {0xBA, "2200"}, {0xBB, "0220"}, {0xBC, "2020"},
      {0xBD, "2010"}, {0xBE, "1020"}, {0xBF, "0110"}, {0xC0, "1001"}, {0xC1, "1011"},
      {0xC2, "0111"}, {0xC3, "1101"}, {0xC4, "0011"}, {0xC5, "1111"}, {0xC6, "1102"},
      {0xC7, "2201"}, {0xC8, "2002"}, {0xC9, "0202"}, {0xCA, "2022"}, {0xCB, "0222"},
      {0xCC, "2202"}, {0xCD, "0022"}, {0xCE, "2222"}, {0xCF, "1022"}, {0xD0, "2011"},
      {0xD1, "0122"}, {0xD2, "0211"}, {0xD3, "2001"}, {0xD4, "1002"}, {0xD5, "0102"},
      {0xD6, "0201"}, {0xD7, "2211"}, {0xD8, "1122"}, {0xD9, "1010"}, {0xDA, "0101"},
  };
  // Indexed by the digits in `arms`; entry 0 means that nothing may touch that edge. For 0xB5,
  // "1120", the top and bottom rows must equal the single vertical line, column 0 the double
  // horizontal line, and column 7 must be empty.
  const unsigned char vertical_edge[] = {0, glyph(kVertical)[0], glyph(kDoubleVertical)[0]};
  const unsigned horizontal_edge[] = {0, column_mask(kHorizontal, 0),
                                      column_mask(kDoubleHorizontal, 0)};
  // Without these two checks, a font drawing double lines as single ones would have equal
  // reference values and pass the comparisons below.
  ASSERT_EQ(std::popcount(vertical_edge[2]), 2);
  ASSERT_EQ(std::popcount(horizontal_edge[2]), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code << " " << c.arms);
    EXPECT_EQ(glyph(c.code)[0], vertical_edge[c.arms[0] - '0']) << "top";
    EXPECT_EQ(glyph(c.code)[glyph_height - 1], vertical_edge[c.arms[1] - '0']) << "bottom";
    EXPECT_EQ(column_mask(c.code, 0), horizontal_edge[c.arms[2] - '0']) << "left";
    EXPECT_EQ(column_mask(c.code, 7), horizontal_edge[c.arms[3] - '0']) << "right";
  }
}

}  // namespace
}  // namespace boardvue::platform
