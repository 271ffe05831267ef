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

}  // namespace
}  // namespace boardvue::platform
