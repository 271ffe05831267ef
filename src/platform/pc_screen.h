// Where the replay screen puts its parts on the PC screen, for the code that draws them and
// the code that reads them back (the displays, the web page). Text cells count from 1.
#pragma once

#include "platform/framebuffer.h"

namespace boardvue::platform {

// The squares' corner and size.
inline constexpr int board_left = 5;
inline constexpr int board_top = 5;
inline constexpr int square_size = 50;
// Where the side panel and the bottom band begin, in pixels.
inline constexpr int panel_left = 430;
inline constexpr int band_top = 440;

// The move panel: a game line a text row, 21 columns wide.
inline constexpr int panel_top_row = 4;
inline constexpr int panel_bottom_row = 22;
inline constexpr int panel_column = 57;
inline constexpr int panel_width = 21;

// The panel's header and the labels below it start at one column.
inline constexpr int label_column = 60;
inline constexpr int header_row = 2;       // above the panel's rows
inline constexpr int side_label_row = 25;  // over whose move it is
inline constexpr int side_row = 26;
inline constexpr int last_label_row = 28;  // " Last Move "
inline constexpr int last_move_row = 29;   // the move just played
inline constexpr int last_move_column = label_column;

// The game's title in the bottom band, and the diagnostics line under it.
inline constexpr int title_row = 29, title_column = 9;
inline constexpr int diagnostics_row = 30, diagnostics_column = 10;

// A text cell's first pixel.
constexpr int cell_x(int column) {
  return (column - 1) * cell_width;
}
constexpr int cell_y(int row) {
  return (row - 1) * cell_height;
}

}  // namespace boardvue::platform
