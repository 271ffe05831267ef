/*
 * Recovers the board from pixels and works out where it goes on a larger grid of terminal cells.
 * read_square looks at one square of the frame, taking its shade from the pixels and trying the
 * piece shapes in turn; layout_for picks the square size from the terminal's size; placed_row and
 * placed_column map old cell positions to new ones. read_square does not check the layout itself,
 * so usable must have accepted it first.
 */
#include "platform/terminal/board_cells.h"

#include <array>

namespace boardvue::platform::terminal {
namespace {

bool shape_has(const std::uint16_t (*rows)[2], int y, int x) {
  // Each row is two 16-bit words with the leftmost pixel in the top bit: x = 17 tests bit 0x4000
  // of the second word.
  return (rows[y][x / 16] & (0x8000u >> (x % 16))) != 0;
}

// The most common colour of the square's strip above where a piece stands.
std::uint8_t shade_of(const Framebuffer& frame, const BoardLayout& layout, int left, int top) {
  std::array<int, 16> counts{};
  // The strip stops above piece_top so that the piece's own pixels are not counted. With piece_top
  // at 1 or less it would be empty, so the whole square is counted instead.
  const int strip = layout.piece_top > 1 ? layout.piece_top : layout.square;
  for (int y = top + 1; y < top + strip && y < screen_height; ++y) {
    for (int x = left + 1; x < left + layout.square && x < screen_width; ++x) {
      ++counts[frame.row(y)[x] & 15];
    }
  }
  int best = 0;
  for (int i = 1; i < 16; ++i) {
    if (counts[i] > counts[best]) best = i;
  }
  return static_cast<std::uint8_t>(best);
}

// Whether the frame shows `shape` at (x0, y0) whole: its body in one colour, the rest of it in
// another. The body's colour goes to `colour`.
bool shows_shape(const Framebuffer& frame, const PieceShape& shape, int x0, int y0,
                 std::uint8_t& colour) {
  if (!shape.silhouette || !shape.body) return false;
  if (x0 < 0 || y0 < 0 || x0 + 32 > screen_width || y0 + piece_shape_rows > screen_height) {
    return false;
  }
  int body = -1, outline = -1;
  for (int y = 0; y < piece_shape_rows; ++y) {
    const std::uint8_t* line = frame.row(y0 + y) + x0;
    for (int x = 0; x < 32; ++x) {
      if (!shape_has(shape.silhouette, y, x)) continue;
      // The first pixel of each part fixes its colour, and a later one that differs rejects the
      // shape.
      int& expected = shape_has(shape.body, y, x) ? body : outline;
      if (expected < 0) expected = line[x];
      if (expected != line[x]) return false;
    }
  }
  if (body < 0 || body == outline) return false;
  colour = static_cast<std::uint8_t>(body);
  return true;
}

int place_on_axis(int cell, int cell_size, int board_start, int square, int cells_per_square,
                  int extra) {
  // Works from the cell's centre pixel. With 5 cells to a square, a centre in the third square
  // (index 2) gives 1 + 2 * 5 + 2 = 13; past the eighth square the cell moves by `extra`.
  const int centre = cell * cell_size + cell_size / 2;
  if (square <= 0 || centre < board_start) return cell;
  const int index = (centre - board_start) / square;
  if (index < board_files) return board_margin + index * cells_per_square + cells_per_square / 2;
  return cell + extra;
}

}  // namespace

bool usable(const BoardLayout& layout) {
  const int size = board_files * layout.square;
  const CellLayout base;
  return layout.square > 0 && layout.left >= 0 && layout.top >= 0 &&
         layout.left + size <= screen_width && layout.top + size <= screen_height &&
         layout.area_width <= screen_width && layout.area_height <= screen_height &&
         layout.area_width / cell_width >= board_margin + board_files * base.columns_per_square() &&
         layout.area_height / cell_height >= board_margin + board_files * base.rows_per_square;
}

SquareContents read_square(const Framebuffer& frame, const BoardLayout& layout, int file, int row) {
  const int left = layout.left + layout.square * file, top = layout.top + layout.square * row;
  SquareContents contents;
  contents.shade = shade_of(frame, layout, left, top);
  for (std::size_t k = 0; k < layout.pieces.size(); ++k) {
    if (shows_shape(frame, layout.pieces[k], left + layout.piece_left, top + layout.piece_top,
                    contents.colour)) {
      contents.piece = static_cast<int>(k);
      break;
    }
  }
  return contents;
}

char32_t piece_symbol(char letter) {
  switch (letter) {
    case 'K':
      return U'\u265A';
    case 'Q':
      return U'\u265B';
    case 'R':
      return U'\u265C';
    case 'B':
      return U'\u265D';
    case 'N':
      return U'\u265E';
    case 'P':
      return U'\u265F';
    default:
      return 0;
  }
}

CellLayout layout_for(int columns, int rows) {
  CellLayout cells;
  if (columns < cells.columns() || rows < cells.rows()) return CellLayout{0};
  // A 120x50 terminal gets 5 rows a square: that needs 112 columns and 46 rows plus the spare one,
  // while 6 would need 128 columns.
  for (CellLayout larger{cells.rows_per_square + 1};
       larger.columns() <= columns && larger.rows() + 1 <= rows; ++larger.rows_per_square) {
    cells = larger;
  }
  return cells;
}

int placed_row(const BoardLayout& board, const CellLayout& cells, int row) {
  return place_on_axis(row, cell_height, board.top, board.square, cells.rows_per_square,
                       cells.extra_rows());
}

int placed_column(const BoardLayout& board, const CellLayout& cells, int column) {
  return place_on_axis(column, cell_width, board.left, board.square, cells.columns_per_square(),
                       cells.extra_columns());
}

}  // namespace boardvue::platform::terminal
