// The screen laid out anew for a terminal smaller than 80x30: the board a cell or two a square,
// the replay screen's texts beside and under it as they are, each where it is read best.
#pragma once

#include <vector>

namespace boardvue::platform::terminal {

// The smallest terminal that takes the compact layout; below it the scaled screen stays.
inline constexpr int compact_min_columns = 60;
inline constexpr int compact_min_rows = 20;

// A run of text cells of the frame, both from 1, shown at a terminal cell, both from 0. A run
// longer than `width` goes on in the rows under it.
struct TextSpan {
  int frame_row, frame_column, length;
  int row, column, width;
};

struct CompactLayout {
  int columns = 0, rows = 0;  // the cells the layout takes, from the top left
  int board_row = 0, board_column = 0;
  int square_columns = 0;  // a square is one row of this many cells
  std::vector<TextSpan> spans;
};

// The layout for a terminal of `columns` x `rows` cells, with `columns` 0 when it is too small.
CompactLayout compact_layout_for(int columns, int rows);

}  // namespace boardvue::platform::terminal
