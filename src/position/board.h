// The board table and the officer slots that follow each side's rooks, knights and bishops.
#pragma once

#include <cstdint>

#include "position/state.h"

namespace boardvue {

// A piece's two colours tell its side; a square's shade its colour.
inline constexpr std::int16_t white_piece_colour = 15;
inline constexpr std::int16_t white_outline_colour = 0;
inline constexpr std::int16_t black_piece_colour = 4;
inline constexpr std::int16_t black_outline_colour = 15;
inline constexpr std::int16_t dark_shade = 8;
inline constexpr std::int16_t light_shade = 10;

inline constexpr std::int16_t board_origin_x = 15;
inline constexpr std::int16_t board_origin_y = 15;

// The slots at the normal start.
extern const std::int16_t officer_start_square[officer_slots];
extern const char officer_start_file[officer_slots + 1];
extern const char officer_start_rank[officer_slots + 1];

// The piece's colours for its side.
void set_side(Square& square, bool white);
// The piece and its colours go to `to`; `from` is left empty with its stale colours.
void move_piece(std::int16_t from, std::int16_t to);

void init_board();
void place_start_position();
// Draws every piece; with no setup block it also seeds the officer slots with their start.
void draw_all_pieces();

}  // namespace boardvue
