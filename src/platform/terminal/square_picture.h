// A board square's pixels as block characters: each cell in the two colours most of its
// pixels have, split between them by quadrants.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"

namespace boardvue::platform::terminal {

// A space, or a half, quadrant or full block: `fg` fills the character's quadrants, `bg` the
// rest. Both are palette indices; a cell of one colour is a space with both the same.
struct PictureCell {
  char32_t character = U' ';
  std::uint8_t fg = 0, bg = 0;
  bool operator==(const PictureCell&) const = default;
};

// The quadrants of `character` as bits (1 top left, 2 top right, 4 bottom left, 8 bottom
// right), -1 for a character that is not one of these blocks.
int quadrants_of(char32_t character);
// The block character whose quadrants are `mask`, a space for none.
char32_t block_for(int mask);

// The pixels [first, end) along an axis of `size` pixels cut into `parts` parts: part `index`
// of them. Never empty, so that a part finer than a pixel still shows one.
struct Span {
  int first, end;
};
Span part_of(int size, int parts, int index);

// The square of `size` pixels a side from (left, top) in `rows` x `columns` cells, row by row
// into `cells`. A cell's quadrants are part_of the square in 2 * rows x 2 * columns parts.
void square_picture(const Framebuffer& frame, int left, int top, int size, int rows, int columns,
                    std::vector<PictureCell>& cells);

}  // namespace boardvue::platform::terminal
