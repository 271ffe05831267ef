// A square's pixels as quadrant blocks, on squares drawn by hand.
#include "platform/terminal/square_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace boardvue::platform::terminal {
namespace {

constexpr FillMask solid = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr int square = 50;

struct Rect {
  int x1, y1, x2, y2;  // inclusive, within the square
  std::uint8_t colour;
};

struct PictureCase {
  const char* what;
  std::vector<Rect> drawn;  // over a square of colour 0
  PictureCell expected;     // of the square as one cell
};

TEST(SquarePicture, OneCellTakesTheTwoCommonestColoursSplitByQuadrants) {
  const PictureCase cases[] = {
      {"one colour", {{0, 0, 49, 49, 6}}, {U' ', 6, 6}},
      {"halves of equal size: the lower index leads",
       {{0, 0, 49, 24, 4}, {0, 25, 49, 49, 1}},
       {U'\u2584', 1, 4}},
      {"left and right", {{0, 0, 24, 49, 9}, {25, 0, 49, 49, 12}}, {U'\u258C', 9, 12}},
      {"a diagonal",
       {{0, 0, 49, 49, 3}, {25, 0, 49, 24, 7}, {0, 25, 24, 49, 7}},
       {U'\u259A', 3, 7}},
      // 2 has 1500 pixels, 3 and 5 have 500: 3 is second by its index, 5 is left out, and
      // the bottom right quadrant goes to 2 for its 125 pixels against none of 3.
      {"a third colour left out",
       {{0, 0, 29, 49, 2}, {30, 0, 49, 24, 3}, {30, 25, 49, 49, 5}},
       {U'\u2599', 2, 3}},
      {"a second colour that wins no quadrant",
       {{0, 0, 49, 49, 8}, {0, 0, 9, 9, 15}},
       {U' ', 8, 8}},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto frame = std::make_unique<Framebuffer>();
    frame->fill_rect(100, 60, 100 + square - 1, 60 + square - 1, 0, solid);
    for (const Rect& r : c.drawn) {
      frame->fill_rect(100 + r.x1, 60 + r.y1, 100 + r.x2, 60 + r.y2, r.colour, solid);
    }
    std::vector<PictureCell> cells;
    square_picture(*frame, 100, 60, square, 1, 1, cells);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0], c.expected) << std::hex << std::uint32_t(cells[0].character) << " "
                                    << int(cells[0].fg) << " " << int(cells[0].bg);
  }
}

TEST(SquarePicture, EachCellReadsOnlyItsOwnPixels) {
  // A square in two cells a side, each quarter of it a colour of its own, the top right one
  // with a corner of another: 2 outnumbers it there, and leaves it that quadrant.
  auto frame = std::make_unique<Framebuffer>();
  frame->fill_rect(0, 0, 24, 24, 1, solid);
  frame->fill_rect(25, 0, 49, 24, 2, solid);
  frame->fill_rect(37, 0, 49, 11, 14, solid);
  frame->fill_rect(0, 25, 24, 49, 3, solid);
  frame->fill_rect(25, 25, 49, 49, 4, solid);
  std::vector<PictureCell> cells;
  square_picture(*frame, 0, 0, square, 2, 2, cells);
  const std::vector<PictureCell> expected = {
      {U' ', 1, 1}, {U'\u2599', 2, 14}, {U' ', 3, 3}, {U' ', 4, 4}};
  EXPECT_EQ(cells, expected);
}

TEST(SquarePicture, PartsCoverTheAxisOnceAndNoneIsEmpty) {
  struct Case {
    int size, parts;
  };
  const Case cases[] = {{50, 1}, {50, 6}, {50, 12}, {50, 24}, {50, 50}, {50, 64}, {7, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " in " + std::to_string(c.parts));
    int expected_first = 0;
    for (int i = 0; i < c.parts; ++i) {
      const Span span = part_of(c.size, c.parts, i);
      EXPECT_GE(span.first, 0);
      EXPECT_LE(span.end, c.size);
      EXPECT_LT(span.first, span.end) << i;
      if (c.parts <= c.size) {
        EXPECT_EQ(span.first, expected_first) << i;
        expected_first = span.end;
      }
    }
    if (c.parts <= c.size) {
      EXPECT_EQ(expected_first, c.size);
    }
  }
}

TEST(SquarePicture, EveryQuadrantPatternHasItsBlock) {
  for (int mask = 0; mask < 16; ++mask) {
    const char32_t block = block_for(mask);
    EXPECT_TRUE(block == U' ' || (block >= 0x2580 && block <= 0x259F)) << mask;
    EXPECT_EQ(quadrants_of(block), mask);
  }
  EXPECT_EQ(quadrants_of(U'\u2581'), -1);  // a lower eighth is no quadrant pattern
  EXPECT_EQ(quadrants_of(U'x'), -1);
}

}  // namespace
}  // namespace boardvue::platform::terminal
