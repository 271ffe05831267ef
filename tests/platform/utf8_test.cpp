// Text from outside (a file name as typed) made safe for a terminal or a window title.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace boardvue::platform {
namespace {

TEST(PrintableUtf8, KeepsWellFormedTextAndReplacesControlsAndBrokenBytes) {
  const std::string bad = "\uFFFD";
  const struct {
    std::string in, out;
  } cases[] = {
      {"opera.chx", "opera.chx"},
      {"Z\xc3\xbcrich \xe2\x80\x94 \xf0\x9f\x98\x80",
       "Z\xc3\xbcrich \xe2\x80\x94 \xf0\x9f\x98\x80"},
      {"a\x1b[2Jb\tc\n", "a" + bad + "[2Jb" + bad + "c" + bad},
      {"\x7f\xc2\x9b\xc2\xa0", bad + bad + "\xc2\xa0"},  // DEL and the 8-bit CSI; not NBSP
      {"\xff\x80x", bad + bad + "x"},
      {"\xc0\xaf", bad + bad},                      // an overlong '/'
      {"\xed\xa0\x80", bad + bad + bad},            // a surrogate
      {"\xf4\x90\x80\x80", bad + bad + bad + bad},  // past U+10FFFF
      {"\xfc\x80\x80\x80", bad + bad + bad + bad},  // a lead of six bytes, cut to four
      {"cut \xe2\x80", "cut " + bad + bad},         // a sequence cut short at the end
      {"\xe2\x80x", bad + bad + "x"},               // and in the middle
      {std::string("nul\0!", 5), "nul" + bad + "!"},
  };
  for (const auto& c : cases) EXPECT_EQ(printable_utf8(c.in), c.out) << c.in;
}

// Every reader of UTF-8 asks here: where a game's text is UTF-8, a title's characters, a typed key.
TEST(FirstUtf8Sequence, DecodesWellFormedSequencesAtTheirBoundsAndRefusesTheRest) {
  const struct {
    const char* what;
    std::string text;
    char32_t code;
    std::size_t length;
  } cases[] = {
      {"ASCII", "ab", U'a', 1},
      {"NUL", std::string(1, '\0'), 0, 1},
      {"the least of two bytes", "\xc2\x80", 0x80, 2},
      {"an accented letter, followed", "\xc3\xa9x", 0xE9, 2},
      {"the most of two bytes", "\xdf\xbf", 0x7FF, 2},
      {"the least of three bytes", "\xe0\xa0\x80", 0x800, 3},
      {"just below the surrogates", "\xed\x9f\xbf", 0xD7FF, 3},
      {"just above the surrogates", "\xee\x80\x80", 0xE000, 3},
      {"the most of three bytes", "\xef\xbf\xbf", 0xFFFF, 3},
      {"the least of four bytes", "\xf0\x90\x80\x80", 0x10000, 4},
      {"the last code point", "\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
      {"a stray continuation byte", "\x80", 0, 0},
      {"an overlong '/' of two bytes", "\xc0\xaf", 0, 0},
      {"an overlong 'A' from C1", "\xc1\x81", 0, 0},
      {"an overlong of three bytes", "\xe0\x9f\xbf", 0, 0},
      {"an overlong of four bytes", "\xf0\x8f\xbf\xbf", 0, 0},
      {"a surrogate", "\xed\xa0\x80", 0, 0},
      {"past U+10FFFF", "\xf4\x90\x80\x80", 0, 0},
      {"a lead from F5", "\xf5\x80\x80\x80", 0, 0},
      {"a lead of five bytes", "\xf8\x88\x80\x80\x80", 0, 0},
      {"a lead FF", "\xff", 0, 0},
      {"cut short at the end", "\xe2\x82", 0, 0},
      {"cut short by a new character",
       "\xc3"
       "A",
       0, 0},
  };
  for (const auto& c : cases) {
    const Utf8Sequence got = first_utf8_sequence(c.text);
    EXPECT_EQ(got.length, c.length) << c.what;
    if (c.length > 0) {
      EXPECT_EQ(got.code, c.code) << c.what;
    }
  }
}

}  // namespace
}  // namespace boardvue::platform
