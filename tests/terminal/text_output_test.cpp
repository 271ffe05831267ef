/*
 * Checks that append_terminal_text turns code page 437 bytes into UTF-8 while line end, return,
 * backspace and tab keep their control meaning.
 */
#include "platform/terminal/text_output.h"

#include <gtest/gtest.h>

#include <string>

namespace boardvue::platform::terminal {
namespace {

TEST(TerminalText, IsCodePage437WithLineEndsForRawMode) {
  struct Case {
    std::string in, out;
  };
  // The zero byte comes out as a blank; its string needs the explicit length 3 to hold it.
  const Case cases[] = {
      {"plain text", "plain text"},
      {"one\ntwo\n", "one\r\ntwo\r\n"},
      {"a\rb\bc\td", "a\rb\bc\td"},
      {"\x01\x03\x1b\x7f", "\u263A\u2665\u2190\u2302"},  // no raw Escape reaches the terminal
      {"\xb3\xc4\xdb\xe1\xff", "\u2502\u2500\u2588\u00DF\u00A0"},
      {std::string("x\0y", 3), "x y"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_terminal_text(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

}  // namespace
}  // namespace boardvue::platform::terminal
