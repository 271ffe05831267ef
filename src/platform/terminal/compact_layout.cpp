#include "platform/terminal/compact_layout.h"

#include <algorithm>

#include "platform/pc_screen.h"

#include "platform/terminal/board_cells.h"
#include "platform/terminal/frame_renderer.h"

namespace boardvue::platform::terminal {
namespace {

// Where the replay screen writes its texts, in text cells from 1. A take-back's error mark
// reaches one column past the panel's rows.
constexpr int panel_column = platform::panel_column, panel_width = platform::panel_width + 1;
constexpr int panel_top = panel_top_row, panel_bottom = panel_bottom_row;
constexpr int header_column = label_column, header_length = 14;
constexpr int side_length = 13;
constexpr int last_row = last_move_row, last_label_length = 11, last_length = 21;
constexpr int title_length = 37;

// The board and the header above the panel's rows set the height: nothing else needs more.
constexpr int layout_rows = 1 + panel_bottom - panel_top + 1;
constexpr int square_columns = 2;
constexpr int board_columns = board_files * square_columns + 1;  // and the ranks' digits
constexpr int beside_board = board_columns + 1;

}  // namespace

CompactLayout compact_layout_for(int columns, int rows) {
  CompactLayout layout;
  if (columns < compact_min_columns || rows < compact_min_rows) return layout;
  layout.columns = std::min(columns, text_columns);
  layout.rows = layout_rows;
  layout.square_columns = square_columns;
  const int panel = layout.columns - panel_width;
  const int left_width = panel - 1;  // a column between the board's side and the panel
  const int beside_width = left_width - beside_board;
  auto& spans = layout.spans;
  spans.push_back({header_row, header_column, header_length, 0,
                   panel + header_column - panel_column, header_length});
  for (int row = panel_top; row <= panel_bottom; ++row) {
    spans.push_back({row, panel_column, panel_width, 1 + row - panel_top, panel, panel_width});
  }
  spans.push_back({side_label_row, label_column, side_length, 0, beside_board, beside_width});
  spans.push_back({side_row, label_column, side_length, 1, beside_board, beside_width});
  spans.push_back({last_label_row, label_column, last_label_length, 3, beside_board, beside_width});
  spans.push_back({last_row, label_column, last_length, 4, beside_board, beside_width});
  spans.push_back({title_row, title_column, title_length, board_files + 2, 0, left_width});
  spans.push_back({diagnostics_row, diagnostics_column, text_columns - diagnostics_column + 1,
                   board_files + 3, 0, left_width});
  return layout;
}

// The board's squares as glyphs mode draws a small board, its labels next to their squares,
// and every span of text where the layout puts it.
void SymbolRenderer::render_compact(const Framebuffer& frame, std::string& out) {
  refresh_frame_cells(frame);
  const CompactLayout& layout = compact_;
  const Ink backdrop = ink_for_vga(mode_, frame.row(0)[0]);
  wanted_.assign(std::size_t(layout.columns) * layout.rows, Cell{U' ', backdrop, backdrop});
  const auto at = [&](int row, int column) -> Cell& {
    return wanted_[std::size_t(row) * layout.columns + column];
  };
  const auto frame_cell = [&](int row, int column) {
    return frame_cells_[std::size_t(row - 1) * text_columns + column - 1];
  };
  const int width = layout.square_columns;
  for (int rank_row = 0; rank_row < board_files; ++rank_row) {
    for (int file = 0; file < board_files; ++file) {
      const SquareContents square = read_square(frame, board_, file, rank_row);
      const Ink shade = ink_for_vga(mode_, square.shade);
      const int row = layout.board_row + rank_row, left = layout.board_column + file * width;
      for (int column = left; column < left + width; ++column)
        at(row, column) = {U' ', shade, shade};
      if (square.piece < 0) continue;
      const char32_t symbol = piece_symbol(board_.pieces[std::size_t(square.piece)].letter);
      at(row, left + width / 2) = normalised(symbol, ink_for_vga(mode_, square.colour), shade);
    }
  }
  // The labels: a text cell of the board's area beside or under the board goes to the cells'
  // edge there, in line with its square.
  const int board_right = board_.left + board_files * board_.square;
  const int board_bottom = board_.top + board_files * board_.square;
  for (int row = 1; row <= board_.area_height / cell_height; ++row) {
    const int y = (row - 1) * cell_height + cell_height / 2;
    if (y < board_.top) continue;
    const int placed_row =
        layout.board_row + std::min((y - board_.top) / board_.square, board_files);
    for (int column = 1; column <= board_.area_width / cell_width; ++column) {
      const int x = (column - 1) * cell_width + cell_width / 2;
      if (x < board_.left || (x < board_right && y < board_bottom)) continue;
      if (!frame.cell(row, column).written) continue;
      const Cell& cell = frame_cell(row, column);
      if (cell.character == U' ') continue;
      const int placed_column =
          x < board_right
              ? layout.board_column + (x - board_.left) / board_.square * width + width / 2
              : layout.board_column + board_files * width;
      at(placed_row, placed_column) = cell;
    }
  }
  for (const TextSpan& span : layout.spans) {
    for (int i = 0; i < span.length && span.frame_column + i <= text_columns; ++i) {
      const int row = span.row + i / span.width, column = span.column + i % span.width;
      if (row >= layout.rows) break;
      // Only what was written: the band's pattern and the emblem are no text.
      if (!frame.cell(span.frame_row, span.frame_column + i).written) continue;
      at(row, column) = frame_cell(span.frame_row, span.frame_column + i);
    }
  }
  for (int row = 0; row < layout.rows; ++row) {
    for (int column = 0; column < layout.columns; ++column) put(row, column, at(row, column), out);
  }
}

}  // namespace boardvue::platform::terminal
