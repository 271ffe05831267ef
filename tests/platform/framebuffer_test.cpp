/*
 * Draws into an in-memory screen and reads it back pixel by pixel and cell by cell. Filled
 * rectangles, styled lines and text share the same pixels, so the tests check where each one's
 * pattern starts, where it is clipped and what it leaves beside it. Text also records its cell,
 * which clearing forgets, and each kind of drawing must move the version number on.
 */
#include "platform/framebuffer.h"

#include <gtest/gtest.h>

#include "platform/font.h"

namespace boardvue::platform {
namespace {

// Every bit set, so a fill with it paints each pixel and areas can be counted.
constexpr FillMask solid = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

int painted(const Framebuffer& fb, int colour) {
  int count = 0;
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x) count += fb.pixel(x, y) == colour;
  return count;
}

TEST(Framebuffer, MaskTilesFromTheScreenOriginWhateverTheRectangle) {
  // One set bit per byte, moving right as the rows go down: the phase must follow (x, y) of the
  // screen, not the rectangle's corner.
  const FillMask diagonal = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  // At corner (3, 5), 3 and 5 differ modulo 8, so the corner pixel stays black. A mask started at
  // the corner would paint it. At (0, 0) the two readings agree.
  for (const auto& [x1, y1] : {std::pair{0, 0}, {3, 5}, {13, 22}}) {
    Framebuffer fb;
    fb.fill_rect(x1, y1, x1 + 20, y1 + 20, 7, diagonal);
    for (int y = y1; y <= y1 + 20; ++y)
      for (int x = x1; x <= x1 + 20; ++x)
        EXPECT_EQ(fb.pixel(x, y), (x % 8 == y % 8) ? 7 : 0) << x << "," << y;
  }
}

TEST(Framebuffer, RectanglesIncludeBothCornersAndClipToTheScreen) {
  Framebuffer fb;
  fb.fill_rect(5, 5, 55, 55, 8, solid);
  // Columns 5 to 55 with both ends make 51, and the rows likewise.
  EXPECT_EQ(painted(fb, 8), 51 * 51);
  EXPECT_EQ(fb.pixel(55, 55), 8);
  EXPECT_EQ(fb.pixel(56, 55), 0);

  fb.fill_rect(0, 0, 680, 500, 9, solid);
  EXPECT_EQ(painted(fb, 9), screen_width * screen_height);

  Framebuffer off;
  // These end at column -1 and start at column 640, one pixel beyond either side, so an edge wrong
  // by one would paint something.
  off.fill_rect(-20, -20, -1, 700, 3, solid);
  off.fill_rect(640, 0, 700, 10, 3, solid);
  EXPECT_EQ(painted(off, 3), 0);
}

TEST(Framebuffer, LineStyleStartsAtBit15OnEveryLine) {
  Framebuffer fb;
  // Counted from x = 3, bits 15 and 0 light pixels 3, 18, 19, 34 and 35.
  fb.hline(3, 40, 10, 12, 0x8001);  // first and sixteenth pixel of each 16
  fb.hline(100, 131, 11, 12, 0xC000);
  for (int x = 3; x <= 40; ++x)
    EXPECT_EQ(fb.pixel(x, 10), ((x - 3) % 16 == 0 || (x - 3) % 16 == 15) ? 12 : 0) << x;
  EXPECT_EQ(fb.pixel(100, 11), 12);
  EXPECT_EQ(fb.pixel(101, 11), 12);
  EXPECT_EQ(fb.pixel(102, 11), 0);
  EXPECT_EQ(fb.pixel(116, 11), 12);
  // A line clipped at the left keeps its phase from its own first pixel.
  Framebuffer clipped;
  // 0x4000 lights the second pixel of each 16. Starting at -1, that is x = 0 and then 16;
  // restarting the style at the screen edge would give 1 and 17.
  clipped.hline(-1, 20, 0, 5, 0x4000);
  EXPECT_EQ(clipped.pixel(0, 0), 5);
  EXPECT_EQ(clipped.pixel(1, 0), 0);
  EXPECT_EQ(clipped.pixel(15, 0), 0);
  EXPECT_EQ(clipped.pixel(16, 0), 5);
}

TEST(Framebuffer, TextCellsAreOpaqueAndRemembered) {
  Framebuffer fb;
  fb.fill_rect(0, 0, 639, 479, 9, solid);
  fb.put_char(2, 3, 'A', 14, 0);
  // Rows and columns count from 1: column 3 starts at (3 - 1) * 8 = 16, row 2 at (2 - 1) * 16 =
  // 16.
  const int left = 16, top = 16;
  int glyph = 0, background = 0;
  for (int r = 0; r < cell_height; ++r) {
    for (int c = 0; c < cell_width; ++c) {
      // The top bit of a glyph row is its leftmost pixel.
      const bool set = font_glyphs['A'][r] & (0x80 >> c);
      EXPECT_EQ(fb.pixel(left + c, top + r), set ? 14 : 0);
      (set ? glyph : background)++;
    }
  }
  // Guards against a blank or solid glyph, with which the loop above would prove little.
  EXPECT_GT(glyph, 10);
  EXPECT_GT(background, 10);
  EXPECT_EQ(fb.pixel(left - 1, top), 9);
  EXPECT_EQ(fb.pixel(left + 8, top), 9);

  fb.put_char(30, 80, 0xB3, 15, 0);  // the last cell; code page 437 vertical line
  EXPECT_EQ(fb.cell(30, 80).character, 0xB3);
  EXPECT_EQ(fb.cell(30, 80).colour, 15);
  EXPECT_TRUE(fb.cell(2, 3).written);
  EXPECT_FALSE(fb.cell(1, 1).written);
  fb.put_char(31, 1, 'X', 15, 0);  // outside: ignored
  fb.put_char(1, 81, 'X', 15, 0);
  fb.clear();
  EXPECT_FALSE(fb.cell(2, 3).written);
  EXPECT_EQ(painted(fb, 0), screen_width * screen_height);
}

// A display presents a frame again only when the version has moved.
TEST(Framebuffer, EveryKindOfWriteBumpsTheVersion) {
  struct Case {
    const char* what;
    void (*write)(Framebuffer&);
  };
  const Case cases[] = {
      {"fill", [](Framebuffer& fb) { fb.fill_rect(8, 16, 15, 31, 4, solid); }},
      {"line", [](Framebuffer& fb) { fb.hline(0, 20, 3, 4, 0xFFFF); }},
      {"text", [](Framebuffer& fb) { fb.put_char(2, 2, 'A', 15, 0); }},
  };
  for (const Case& c : cases) {
    // A fresh screen for each case, so that each write has to move the version by itself.
    Framebuffer fb;
    const auto before = fb.version();
    c.write(fb);
    EXPECT_GT(fb.version(), before) << c.what;
  }
}

}  // namespace
}  // namespace boardvue::platform
