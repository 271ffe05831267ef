#include "position/move_line.h"

#include <cstring>

#include "position/decoder.h"

namespace boardvue {

void format_move_line() {
  std::memset(move_text, ' ', 21);
  std::memset(panel_text, ' ', 21);
  int panel = 1, move = 1;
  // Game lines hold at most 19 characters; the bound keeps an overlong text from spilling.
  for (int i = 0; i < 20; ++i) {
    const auto c = static_cast<unsigned char>(work_line[i]);
    if (c <= 16 || c >= 128) break;
    panel_text[panel++] = static_cast<char>(c);
    if (c != 'x' && c != '+') move_text[move++] = static_cast<char>(c);
  }
  move_text[21] = '\0';
  panel_text[21] = '\0';
}

}  // namespace boardvue
