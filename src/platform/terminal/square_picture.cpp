/*
 * Reduces a square of palette pixels to character cells of two colours each. For every cell the
 * pixels are counted by colour in four quadrants, the sums choose the two colours, and the
 * quadrant counts then decide which quadrants take the foreground. The resulting mask indexes the
 * block table, which is also searched the other way, so the table's order and the quadrant bits
 * must agree.
 */
#include "platform/terminal/square_picture.h"

#include <algorithm>
#include <array>

namespace boardvue::platform::terminal {
namespace {

// Indexed by the quadrant mask.
constexpr std::array<char32_t, 16> blocks = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};

using Counts = std::array<int, 16>;

// The two most frequent colours, the lower index first among equals.
std::array<int, 2> two_most_frequent(const Counts& counts) {
  int first = 0;
  for (int i = 1; i < 16; ++i) {
    if (counts[i] > counts[first]) first = i;
  }
  // The second colour starts on an index other than the first. With only colour 5 present the
  // result is 5 and 0, the latter with a count of zero.
  int second = first == 0 ? 1 : 0;
  for (int i = 0; i < 16; ++i) {
    if (i != first && counts[i] > counts[second]) second = i;
  }
  return {first, second};
}

}  // namespace

int quadrants_of(char32_t character) {
  const auto found = std::find(blocks.begin(), blocks.end(), character);
  return found == blocks.end() ? -1 : int(found - blocks.begin());
}

char32_t block_for(int mask) {
  return blocks[std::size_t(mask & 15)];
}

Span part_of(int size, int parts, int index) {
  // Five pixels in 2 parts give [0, 2) and [2, 5). Three pixels in 4 parts give [0, 1), [0, 1),
  // [1, 2) and [2, 3): parts finer than a pixel share one.
  const int first = std::min(index * size / parts, size - 1);
  return {first, std::max(first + 1, (index + 1) * size / parts)};
}

void square_picture(const Framebuffer& frame, int left, int top, int size, int rows, int columns,
                    std::vector<PictureCell>& cells) {
  cells.assign(std::size_t(rows) * columns, PictureCell{});
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      std::array<Counts, 4> quadrant{};
      for (int q = 0; q < 4; ++q) {
        // q / 2 picks the upper or lower half and q % 2 the left or right, so q = 2 is bottom
        // left, bit 4 of the mask.
        const Span ys = part_of(size, 2 * rows, 2 * row + q / 2);
        const Span xs = part_of(size, 2 * columns, 2 * column + q % 2);
        for (int y = ys.first; y < ys.end; ++y) {
          const std::uint8_t* line = frame.row(top + y) + left;
          for (int x = xs.first; x < xs.end; ++x) ++quadrant[q][line[x] & 15];
        }
      }
      Counts counts{};
      for (const Counts& part : quadrant) {
        for (int i = 0; i < 16; ++i) counts[i] += part[i];
      }
      const auto [fg, bg] = two_most_frequent(counts);
      PictureCell& cell = cells[std::size_t(row) * columns + column];
      // Each quadrant shows whichever of the two more of its pixels have: no other pattern
      // leaves fewer pixels shown in a colour they are not.
      int mask = 0;
      for (int q = 0; q < 4; ++q) {
        // Ties go to the foreground. The mask is never 0, because the foreground has at least as
        // many pixels in the whole cell as the background.
        if (quadrant[q][fg] >= quadrant[q][bg]) mask |= 1 << q;
      }
      // With mask 15 the background would not show, so its few pixels are dropped and the cell
      // becomes a plain space.
      if (counts[bg] == 0 || mask == 15) {
        cell = {U' ', std::uint8_t(fg), std::uint8_t(fg)};
      } else {
        cell = {block_for(mask), std::uint8_t(fg), std::uint8_t(bg)};
      }
    }
  }
}

}  // namespace boardvue::platform::terminal
