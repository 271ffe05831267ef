/*
 * Checks the text console by writing strings to it and reading back its characters, its cursor and
 * the pixels drawn for them, then checks the arithmetic that places the screen in a window. The
 * console keeps text and picture side by side, so the tests compare both: row_text() reads the
 * cells, and cell_shows() compares a cell's pixels with the font. Rows and columns count from 0
 * here, though the case names speak of column 1 for the first.
 */
#include "platform/window/text_console.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/font.h"
#include "platform/window/window_display.h"

namespace boardvue::platform {
namespace {

// The full width with its trailing blanks, so expected rows go through padded() before they are
// compared.
std::string row_text(const TextConsole& console, int row) {
  std::string text;
  for (int c = 0; c < TextConsole::columns; ++c) text += static_cast<char>(console.at(row, c));
  return text;
}

std::string padded(std::string text) {
  text.resize(TextConsole::columns, ' ');
  return text;
}

// Whether the cell's pixels are the glyph, light grey on black.
bool cell_shows(const TextConsole& console, int row, int column, unsigned char character) {
  for (int y = 0; y < cell_height; ++y) {
    for (int x = 0; x < cell_width; ++x) {
      // The top bit of a glyph row is its leftmost pixel: at x = 3 the mask is 0x80 >> 3 = 0x10.
      const bool on = font_glyphs[character][y] & (0x80 >> x);
      const int pixel = console.screen().pixel(column * cell_width + x, row * cell_height + y);
      if (pixel != (on ? TextConsole::colour : TextConsole::background)) return false;
    }
  }
  return true;
}

// Row and column as one value, so that a single EXPECT_EQ checks both.
struct Cursor {
  int row, column;
  bool operator==(const Cursor&) const = default;
};

Cursor cursor(const TextConsole& console) {
  return {console.cursor_row(), console.cursor_column()};
}

// The wrap comes with the 80th character, not the 81st: after eighty of them the cursor is already
// at row 1, column 0, so a line end then moves it to row 2. In the tab case the a is at 0, the b
// at 8, and two more tabs go to 16 and 24, where the c leaves the cursor at 25.
TEST(TextConsole, WritesLikeTheDosConsole) {
  const std::string eighty(80, '=');
  struct Case {
    const char* what;
    std::string text;
    std::string row0, row1;
    Cursor at;
  } cases[] = {
      {"plain text", "menu", "menu", "", {0, 4}},
      {"a line end starts the next line at column 1", "ab\ncd", "ab", "cd", {1, 2}},
      {"a carriage return goes back to column 1", "abc\rX", "Xbc", "", {0, 1}},
      {"the 81st character wraps", eighty + "w", eighty, "w", {1, 1}},
      {"80 characters and a line end leave an empty line", eighty + "\n", eighty, "", {2, 0}},
      {"tabs stop every eight columns", "a\tb\t\tc", "a       b               c", "", {0, 25}},
      {"a backspace steps back without erasing", "abc\b\bX", "aXc", "", {0, 2}},
      {"a backspace stops at column 1", "\b\bab", "ab", "", {0, 2}},
      {"the bell is silent", "a\ab", "ab", "", {0, 2}},
      {"bytes of 128 and more are characters", "\xb3\xc4\x01", "\xb3\xc4\x01", "", {0, 3}},
  };
  for (const Case& c : cases) {
    auto console = std::make_unique<TextConsole>();
    console->write(c.text);
    EXPECT_EQ(row_text(*console, 0), padded(c.row0)) << c.what;
    EXPECT_EQ(row_text(*console, 1), padded(c.row1)) << c.what;
    EXPECT_EQ(cursor(*console), c.at) << c.what;
    // Checks the pixels against the console's own cells, which the text comparison above has
    // already checked. The assertion ends the whole test at the first bad cell instead of
    // reporting up to 80 of them.
    for (int column = 0; column < TextConsole::columns; ++column) {
      ASSERT_TRUE(cell_shows(*console, 0, column, console->at(0, column))) << c.what << column;
    }
  }
}

TEST(TextConsole, ScrollsAtTheBottomAndClears) {
  auto console = std::make_unique<TextConsole>();
  for (int line = 1; line <= 26; ++line) console->write("line " + std::to_string(line) + "\n");
  EXPECT_EQ(row_text(*console, 0), padded("line 3"));
  EXPECT_EQ(row_text(*console, 23), padded("line 26"));
  EXPECT_EQ(row_text(*console, 24), padded(""));
  EXPECT_EQ(cursor(*console), (Cursor{24, 0}));
  // The pixels moved with the text.
  EXPECT_TRUE(cell_shows(*console, 0, 5, '3'));
  EXPECT_TRUE(cell_shows(*console, 23, 6, '6'));
  EXPECT_TRUE(cell_shows(*console, 24, 0, ' '));

  // Wrapping on the last row scrolls at once.
  console->write(std::string(80, 'z'));
  EXPECT_EQ(row_text(*console, 23), std::string(80, 'z'));
  EXPECT_EQ(cursor(*console), (Cursor{24, 0}));

  console->clear();
  EXPECT_EQ(cursor(*console), (Cursor{0, 0}));
  for (int row = 0; row < TextConsole::rows; ++row) {
    EXPECT_EQ(row_text(*console, row), padded("")) << row;
  }
  // This cell held a z before the clear, so its pixels must have been wiped along with the text.
  EXPECT_TRUE(cell_shows(*console, 23, 6, ' '));
}

// Unlike a written backspace, which stops at the first column and leaves the character,
// erase_back() blanks the cell and goes back over a wrap.
TEST(TextConsole, EraseBackTakesBackTypedCharactersAcrossAWrap) {
  auto console = std::make_unique<TextConsole>();
  console->erase_back();  // nothing before the home position
  EXPECT_EQ(cursor(*console), (Cursor{0, 0}));
  // The a lands in the last column of row 0 and the b at the start of row 1, so the second erase
  // has to cross the wrap.
  console->write(std::string(79, '.') + "ab");
  ASSERT_EQ(cursor(*console), (Cursor{1, 1}));
  console->erase_back();
  EXPECT_EQ(cursor(*console), (Cursor{1, 0}));
  EXPECT_EQ(console->at(1, 0), ' ');
  EXPECT_TRUE(cell_shows(*console, 1, 0, ' '));
  console->erase_back();
  EXPECT_EQ(cursor(*console), (Cursor{0, 79}));
  EXPECT_EQ(row_text(*console, 0), padded(std::string(79, '.')));
  EXPECT_TRUE(cell_shows(*console, 0, 79, ' '));
}

// The scale is the smaller of the two whole quotients, but at least 1, and half of what is left
// over goes before the picture. For 1300x1000 that is min(2, 2) = 2, a picture of 1280x960 and
// margins of 10 and 20. For 600x400 the scale stays 1 and the margins turn negative: (600 - 640) /
// 2 = -20.
TEST(WindowPresentation, WholeScalesCentredAndLetterboxed) {
  struct Case {
    int out_width, out_height, width, height;
    SDL_Rect expected;
  } cases[] = {
      {640, 480, 640, 480, {0, 0, 640, 480}},
      {1280, 960, 640, 480, {0, 0, 1280, 960}},
      {1300, 1000, 640, 480, {10, 20, 1280, 960}},
      {1920, 1080, 640, 480, {320, 60, 1280, 960}},
      {1279, 959, 640, 480, {319, 239, 640, 480}},
      {640, 480, 640, 400, {0, 40, 640, 400}},
      {1280, 960, 640, 400, {0, 80, 1280, 800}},
      // Smaller than the screen: still whole pixels, centred and cut.
      {600, 400, 640, 480, {-20, -40, 640, 480}},
  };
  for (const Case& c : cases) {
    const SDL_Rect got = fit_integer_scaled(c.out_width, c.out_height, c.width, c.height);
    // SDL_Rect is a C struct without an equality operator, so its fields are compared as arrays.
    EXPECT_EQ((std::array{got.x, got.y, got.w, got.h}),
              (std::array{c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
        << c.out_width << "x" << c.out_height << " for " << c.width << "x" << c.height;
  }
  EXPECT_EQ(initial_scale(800, 600), 1);
  // The width would allow 2, but 768 / 480 is 1, and the tighter side decides.
  EXPECT_EQ(initial_scale(1366, 768), 1);
  EXPECT_EQ(initial_scale(1280, 960), 2);
  EXPECT_EQ(initial_scale(1600, 1200), 2);
}

}  // namespace
}  // namespace boardvue::platform
