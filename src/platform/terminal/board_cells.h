// The board read from the frame, square by square, and the layout that gives it more cells
// than one per text cell on a terminal with room to spare.
#pragma once

#include <cstdint>

#include "platform/board_layout.h"
#include "platform/framebuffer.h"

namespace boardvue::platform::terminal {

inline constexpr int board_files = 8;
// At 80x30 a square gets 3 rows of 6 cells; a larger terminal, a multiple of 1 row and 2 columns.
inline constexpr int base_rows_per_square = 3;
// The board's cells start one in from the corner, as the board does on the screen.
inline constexpr int board_margin = 1;

struct SquareContents {
  std::uint8_t shade = 0;   // palette index
  int piece = -1;           // index into BoardLayout::pieces, -1 for none
  std::uint8_t colour = 0;  // the piece's body, palette index
};

// Whether the board and its area lie on the screen with room for the board's cells at 80x30.
bool usable(const BoardLayout& layout);

// Square (file, row), both from 0 at the top left, as the frame shows it.
SquareContents read_square(const Framebuffer& frame, const BoardLayout& layout, int file, int row);

// The chess symbol of a piece letter (the filled one), 0 for another letter.
char32_t piece_symbol(char letter);

// The board with `rows_per_square` rows and twice as many columns to a square, and the rest of
// the screen moved right and down by what that adds.
struct CellLayout {
  int rows_per_square = base_rows_per_square;
  int columns_per_square() const { return 2 * rows_per_square; }
  int extra_columns() const { return board_files * 2 * (rows_per_square - base_rows_per_square); }
  int extra_rows() const { return board_files * (rows_per_square - base_rows_per_square); }
  int columns() const { return text_columns + extra_columns(); }
  int rows() const { return text_rows + extra_rows(); }
};

// The largest layout that fits, with a row under it to spare once it is larger than 80x30;
// rows_per_square 0 when not even 80x30 fits.
CellLayout layout_for(int columns, int rows);

// Where text cell (row, column), from 0, of the board's area goes: beside the board it stays,
// over it to the middle of its square, past it further by what the board grew.
int placed_row(const BoardLayout& board, const CellLayout& cells, int row);
int placed_column(const BoardLayout& board, const CellLayout& cells, int column);

}  // namespace boardvue::platform::terminal
