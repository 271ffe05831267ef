#include "position/move_line.h"

#include <cstring>

#include "position/decoder.h"

namespace boardvue {

namespace {

// `line` as a panel row into `panel`, and when asked into move_text without its 'x' and '+'
// marks; the length of its text.
template <bool with_move_text>
int format_line(const char* line, char* panel) {
  std::memset(panel, ' ', panel_text_length);
  if (with_move_text) std::memset(move_text, ' ', 21);
  int length = 0, move = 1;
  // Game lines hold at most 19 characters; the bound keeps an overlong text from spilling.
  for (; length < 20; ++length) {
    const auto c = static_cast<unsigned char>(line[length]);
    if (c <= 16 || c >= 128) break;
    panel[length + 1] = static_cast<char>(c);
    if (with_move_text && c != 'x' && c != '+') move_text[move++] = static_cast<char>(c);
  }
  panel[panel_text_length] = '\0';
  if (with_move_text) move_text[21] = '\0';
  return length;
}

}  // namespace

int format_panel_text(const char* line, char* panel) {
  return format_line<false>(line, panel);
}

void format_move_line() {
  format_line<true>(work_line, panel_text);
}

}  // namespace boardvue
