// Code page 437 bytes as UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace boardvue::platform {

void append_utf8(std::string& out, char32_t code);
// The code point of the well-formed UTF-8 sequence that `text` (not empty) begins with, and its
// length; length 0 when none begins there: a stray or cut-short byte, an overlong form, a
// surrogate, a code past U+10FFFF.
struct Utf8Sequence {
  char32_t code = 0;
  std::size_t length = 0;
};
Utf8Sequence first_utf8_sequence(std::string_view text);
// Byte 0 becomes a blank, as it shows on the PC screen.
void append_cp437(std::string& out, unsigned char byte);
// `text` as well-formed UTF-8 with no control characters: each of them, and each byte that
// starts no well-formed sequence, becomes U+FFFD. Safe to send to a terminal or a window.
std::string printable_utf8(std::string_view text);

}  // namespace boardvue::platform
