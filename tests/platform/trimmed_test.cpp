// Titles, names, comments and typed texts all lose their blanks here, each reader naming its own.
#include "platform/trimmed.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace boardvue::platform {
namespace {

TEST(Trimmed, CutsOnlyTheNamedBlanksAndOnlyAtTheEnds) {
  const std::string_view line_ends = " \t\r\n";
  const struct {
    std::string text;
    std::string_view blanks;
    std::string out;
  } cases[] = {
      {"  Opera game  ", " ", "Opera game"},
      {"Morphy", " ", "Morphy"},
      {"x", " ", "x"},
      {"     ", " ", ""},
      {"", " ", ""},
      {"\tTab kept\t", " ", "\tTab kept\t"},
      {" \r\n title \t\r\n", line_ends, "title"},
      {"\v title\f", line_ends, "\v title\f"},
      {"\v\f {note} \n\r\t", c_locale_spaces, "{note}"},
      {" \t\n\v\f\r", c_locale_spaces, ""},
      {std::string(" a\0b ", 5), " ", std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(trimmed(c.text, c.blanks), c.out) << c.text;
}

}  // namespace
}  // namespace boardvue::platform
