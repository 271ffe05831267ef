/*
 * Keeps a grid of characters and its pixel image in step. write sends each byte to control or put;
 * put stores the character, has draw paint that cell from the grid and advances the cursor. Past
 * the last column next_line takes over, and on the bottom row it scrolls instead of moving down.
 */
#include "platform/window/text_console.h"

#include <algorithm>

namespace boardvue::platform {

void TextConsole::clear() {
  characters_.fill(' ');
  screen_.clear();
  row_ = 0;
  column_ = 0;
}

void TextConsole::write(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n' || byte == '\r' || byte == '\b' || byte == '\t' || byte == '\a') {
      control(byte);
    } else {
      put(byte);
    }
  }
}

void TextConsole::control(unsigned char byte) {
  switch (byte) {
    case '\n':
      next_line();
      break;
    case '\r':
      column_ = 0;
      break;
    case '\b':
      column_ = std::max(column_ - 1, 0);
      break;
    case '\t':
      // DOS expands a tab with blanks to the next multiple of eight columns.
      do {
        // At column 78 this writes two blanks, wraps to column 0 and stops there.
        put(' ');
      } while (column_ % 8 != 0);
      break;
    default:
      break;
  }
}

void TextConsole::put(unsigned char character) {
  characters_[row_ * columns + column_] = character;
  draw(row_, column_);
  // Wrapping at once keeps column_ below columns, so the next index stays within its row.
  if (++column_ == columns) next_line();
}

void TextConsole::erase_back() {
  if (column_ > 0) {
    --column_;
  } else if (row_ > 0) {
    --row_;
    column_ = columns - 1;
  } else {
    return;
  }
  characters_[row_ * columns + column_] = ' ';
  draw(row_, column_);
}

void TextConsole::next_line() {
  column_ = 0;
  if (row_ + 1 < rows) {
    ++row_;
  } else {
    scroll();
  }
}

void TextConsole::scroll() {
  // The rows move up before the redraw, since draw reads its characters from the grid.
  std::copy(characters_.begin() + columns, characters_.end(), characters_.begin());
  std::fill(characters_.end() - columns, characters_.end(), ' ');
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) draw(r, c);
  }
}

void TextConsole::draw(int row, int column) {
  screen_.put_char(row + 1, column + 1, characters_[row * columns + column], colour, background);
}

}  // namespace boardvue::platform
