// The PC's 80x25 text screen: characters in 8x16 cells, a cursor, wrapping and scrolling.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/framebuffer.h"

namespace boardvue::platform {

class TextConsole {
 public:
  static constexpr int rows = 25;
  static constexpr int columns = 80;
  static constexpr int height = rows * cell_height;  // 400 pixels
  static constexpr std::uint8_t colour = 7;
  static constexpr std::uint8_t background = 0;

  TextConsole() { clear(); }

  // Clears the screen and puts the cursor home.
  void clear();
  // Bytes as DOS writes them to the console: CR, LF, BS and TAB move the cursor, BEL is
  // silent, every other byte is a character of code page 437.
  void write(std::string_view text);
  void put(unsigned char character);
  // Line editing: steps back over the last character written (also across a wrap) and
  // blanks it.
  void erase_back();

  // From 0, top left.
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  unsigned char at(int row, int column) const { return characters_[row * columns + column]; }
  // The first `height` rows of pixels are the screen.
  const Framebuffer& screen() const { return screen_; }

 private:
  void control(unsigned char byte);
  void next_line();
  void scroll();
  void draw(int row, int column);

  std::array<unsigned char, rows * columns> characters_{};
  Framebuffer screen_;
  int row_ = 0;
  int column_ = 0;
};

}  // namespace boardvue::platform
