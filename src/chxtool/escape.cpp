/*
 * Turns names and tag values that may hold any byte into text for a terminal, a tab-separated row
 * or a JSON string, and writes lines to the standard streams. The terminal and JSON forms walk the
 * text one UTF-8 sequence at a time, while the tab form goes byte by byte. The line writers escape
 * only when their stream is a terminal, so a pipe or file gets the bytes unchanged.
 */
#include "chxtool/escape.h"

#include <unistd.h>

#include <iostream>

#include "platform/utf8.h"

namespace boardvue::chxtool {

namespace {

constexpr char hex[] = "0123456789abcdef";

bool is_c1(char32_t code) {
  return code >= 0x80 && code < 0xA0;
}

void append_hex_byte(std::string& out, unsigned char byte) {
  out += "\\x";
  out += hex[byte >> 4];
  out += hex[byte & 15];
}

// The escape a terminal and a tab-separated row share, if `c` has one.
const char* letter_escape(char c) {
  switch (c) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\\':
      return "\\\\";
    default:
      return nullptr;
  }
}

}  // namespace

std::string terminal_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto [code, length] = platform::first_utf8_sequence(text);
    const auto lead = static_cast<unsigned char>(text[0]);
    // Tested first, since a length of 0 leaves no usable code. U+0085, stored as c2 85, becomes
    // \xc2\x85.
    if (length == 0 || is_c1(code)) {
      for (std::size_t i = 0; i < (length == 0 ? 1 : length); ++i) {
        append_hex_byte(out, static_cast<unsigned char>(text[i]));
      }
    } else if (const char* escape = letter_escape(text[0])) {
      out += escape;
    } else if (code < 0x20 || code == 0x7F) {
      // Three octal digits, always, so a digit that follows is not read into the escape: 0x1B
      // gives 0, 3, 3, or \033.
      out += '\\';
      out += static_cast<char>('0' + (lead >> 6));
      out += static_cast<char>('0' + ((lead >> 3) & 7));
      out += static_cast<char>('0' + (lead & 7));
    } else {
      out.append(text.data(), length);
    }
    // A malformed byte still advances by one, or the loop would never end.
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return out;
}

std::string tab_field(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Bytes suffice here: no byte of a multi-byte UTF-8 character equals an ASCII one.
  for (const char c : text) {
    const char* escape = letter_escape(c);
    if (escape) {
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  while (!text.empty()) {
    const auto [code, length] = platform::first_utf8_sequence(text);
    // A byte of no sequence is read as Latin-1: the code of the character is the byte.
    const char32_t shown = length == 0 ? static_cast<unsigned char>(text[0]) : code;
    if (shown == '"' || shown == '\\') {
      out += '\\';
      out += static_cast<char>(shown);
    } else if (shown < 0x20 || shown == 0x7F || is_c1(shown) || length == 0) {
      // Every code reaching this branch is below 0x100, so two hex digits complete it.
      out += "\\u00";
      out += hex[shown >> 4];
      out += hex[shown & 15];
    } else {
      out.append(text.data(), length);
    }
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return out + "\"";
}

bool out_is_terminal() {
  // Asked once and kept for the life of the process.
  static const bool terminal = ::isatty(STDOUT_FILENO) != 0;
  return terminal;
}

bool err_is_terminal() {
  static const bool terminal = ::isatty(STDERR_FILENO) != 0;
  return terminal;
}

void out_line(std::string_view line) {
  std::cout << (out_is_terminal() ? terminal_text(line) : std::string(line)) << '\n';
}

void err_line(std::string_view line) {
  std::string whole = err_is_terminal() ? terminal_text(line) : std::string(line);
  // The line end joins the string first, so the stream gets a single insertion.
  whole += '\n';
  std::cerr << whole;
}

}  // namespace boardvue::chxtool
