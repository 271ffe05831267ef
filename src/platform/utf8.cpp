/*
 * Decodes and encodes UTF-8 one code point at a time, and builds clean display text by running
 * each decoded character through the encoder again. Failure is told by a length of 0, not by the
 * code, because U+0000 is a valid result.
 */
#include "platform/utf8.h"

#include "platform/cp437.h"

namespace boardvue::platform {
namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_control(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

}  // namespace

Utf8Sequence first_utf8_sequence(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {lead, 1};
  // F8..FF begin no sequence: read as four bytes, FC..FF would pass for U+100000 and up.
  const std::size_t length = lead >= 0xF8   ? 0
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 0;
  if (length == 0 || text.size() < length) return {};
  // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four. E2
  // 82 AC gives 2, then 0x82, then 0x20AC.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) return {};
    code = code << 6 | (byte & 0x3F);
  }
  // Indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes must reach, and is turned
  // down.
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < smallest[length] || code > 0x10FFFF || surrogate) return {};
  return {code, length};
}

// Checks nothing: a surrogate or a code past U+10FFFF would be encoded as it is.
void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void append_cp437(std::string& out, unsigned char byte) {
  append_utf8(out, cp437_shown(byte));
}

std::string printable_utf8(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const auto [code, length] = first_utf8_sequence(text);
    append_utf8(out, length == 0 || is_control(code) ? replacement : code);
    // A bad byte is skipped alone, so the loop moves on and a cut-short E2 82 gives two
    // replacements.
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return out;
}

}  // namespace boardvue::platform
