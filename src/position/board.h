// The board table and the officer slots that follow each side's rooks, knights and bishops.
#pragma once

#include <array>
#include <cstdint>

namespace boardvue {

// A piece's two colours tell its side; a square's shade its colour.
inline constexpr std::int16_t white_piece_colour = 15;
inline constexpr std::int16_t white_outline_colour = 0;
inline constexpr std::int16_t black_piece_colour = 4;
inline constexpr std::int16_t black_outline_colour = 15;
inline constexpr std::int16_t dark_shade = 8;
inline constexpr std::int16_t light_shade = 10;

// Square number: 8 * file index + rank index, so a1 = 0, a8 = 7, h8 = 63.
struct Square {
  std::int16_t x;               // glyph anchor
  std::int16_t y;               // reference line; rank 8 at the top
  std::int16_t shade;           // dark_shade or light_shade
  std::int16_t piece_colour;    // white_piece_colour or black_piece_colour
  std::int16_t outline_colour;  // white_outline_colour or black_outline_colour
  char piece;                   // 'K', 'Q', 'R', 'B', 'N', 'P' or 'x'
  char mark;                    // '$' when a setup record placed the piece
};

inline constexpr std::int16_t board_origin_x = 15;
inline constexpr std::int16_t board_origin_y = 15;
inline constexpr int officer_slots = 12;

extern std::array<Square, 64> board;  // what stands on each square, and where it is drawn
// Set by the setup records: 'n' no setup block yet, '$' one is open, 'y' it is closed.
extern char setup_state;

// Where each side's rooks, knights and bishops stand, slot by slot: rooks 0-1, knights 2-3,
// light bishop 4, dark bishop 5; Black adds 6. The letters are NUL-terminated.
extern char officer_file[officer_slots + 1];        // file letter, 'x' for a slot not in play
extern char officer_rank[officer_slots + 1];        // rank digit
extern std::int16_t officer_square[officer_slots];  // square number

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
