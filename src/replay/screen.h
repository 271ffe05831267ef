// The replay screen: board, side panel, bottom band, labels and emblem.
#pragma once

#include <cstdint>

namespace boardvue {

// 32 x 10 pixels, each row two words, bit 15 leftmost; drawn in black at (579, 463).
inline constexpr int emblem_rows = 10;
extern const std::uint16_t (&emblem_bitmap)[emblem_rows][2];

void draw_screen();
void draw_board_pattern(std::int16_t left, std::int16_t top);
void show_side_to_move();
void draw_emblem();

}  // namespace boardvue
