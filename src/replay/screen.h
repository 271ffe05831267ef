// The replay screen: board, side panel, bottom band, labels and emblem.
#pragma once

#include <cstdint>

#include "platform/board_layout.h"

namespace boardvue {

// 32 x 10 pixels, each row two words, bit 15 leftmost; drawn in black at (579, 463).
inline constexpr int emblem_rows = 10;
extern const std::uint16_t (&emblem_bitmap)[emblem_rows][2];

void draw_screen();
// Where draw_screen puts the board and how its pieces look, for displays of their own.
platform::BoardLayout board_layout();
void draw_board_pattern(std::int16_t left, std::int16_t top);
void show_side_to_move();
void draw_emblem();

}  // namespace boardvue
