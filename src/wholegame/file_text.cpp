/*
 * Turns the raw lines of a game file into text for PGN and for display. Each function works on one
 * line or title alone and keeps no state, and missing parts come back as empty strings or as the
 * question marks of TitleTags.
 */
#include "wholegame/file_text.h"

#include <sstream>

#include "platform/trimmed.h"
#include "platform/utf8.h"

namespace boardvue::wholegame {

namespace {

bool is_year(const std::string& s, std::size_t at) {
  return s.size() == at + 4 && s.find_first_not_of("0123456789", at) == std::string::npos;
}

}  // namespace

std::string title_text(const char* line) {
  std::string text;
  if (*line == '\0') return text;
  for (const char* p = line + 1; *p >= 32 && static_cast<unsigned char>(*p) <= 127; ++p) {
    text += *p;
  }
  return platform::trimmed(text);
}

std::string blacks_word(std::string_view move_line) {
  std::istringstream words{std::string(move_line)};
  std::string number, white, black;
  // With fewer than three words the last read fails and black stays empty, as for "12. e4".
  words >> number >> white >> black;
  return black;
}

std::string line_as_utf8(std::string_view line) {
  bool utf8 = true;
  // One byte that starts no valid sequence makes the whole line count as code page 437; the two
  // are not mixed within a line.
  for (std::size_t at = 0; at < line.size() && utf8;) {
    const std::size_t length = platform::first_utf8_sequence(line.substr(at)).length;
    utf8 = length > 0;
    at += length;
  }
  if (utf8) return std::string(line);
  std::string out;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    // Below 128 the bytes are ASCII's, its control characters left for the reader to drop.
    if (byte < 128) {
      out += c;
    } else {
      platform::append_cp437(out, byte);
    }
  }
  return out;
}

TitleTags tags_from_title(std::string title) {
  TitleTags t;
  if (title.size() >= 5 && is_year(title, title.size() - 4) &&
      (title[title.size() - 5] == ' ' || title[title.size() - 5] == ',')) {
    t.date = title.substr(title.size() - 4) + ".??.??";
    if (title.size() >= 6 && title.compare(title.size() - 6, 2, ", ") == 0) {
      title = platform::trimmed(title.substr(0, title.size() - 6), line_blanks);
    }
  }
  const std::size_t dash = title.find(" - ");
  if (dash == std::string::npos) {
    if (!title.empty()) t.event = title;
    return t;
  }
  t.white = platform::trimmed(title.substr(0, dash), line_blanks);
  t.black = platform::trimmed(title.substr(dash + 3), line_blanks);
  if (t.white.empty()) t.white = "?";
  if (t.black.empty()) t.black = "?";
  return t;
}

std::string comment_text(const std::string& raw) {
  std::string out;
  // Starts behind the leading '*'. A '}' would end a PGN brace comment early, so it becomes ')'.
  for (std::size_t i = raw.empty() ? 0 : 1; i < raw.size(); ++i) {
    const auto c = static_cast<unsigned char>(raw[i]);
    if (c < 32 || c == 127) continue;
    out += c == '}' ? ')' : static_cast<char>(c);
  }
  return platform::trimmed(out, line_blanks);
}

}  // namespace boardvue::wholegame
