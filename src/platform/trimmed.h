// Blanks cut off the ends of a text.
#pragma once

#include <string>
#include <string_view>

namespace boardvue::platform {

// The blanks of isspace() in the C locale.
inline constexpr std::string_view c_locale_spaces = " \t\n\v\f\r";

// `text` without the `blanks` at either end; empty when it holds nothing else.
inline std::string trimmed(std::string_view text, std::string_view blanks = " ") {
  const std::size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string_view::npos) return "";
  return std::string(text.substr(begin, text.find_last_not_of(blanks) - begin + 1));
}

}  // namespace boardvue::platform
