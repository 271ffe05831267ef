// The move decoder: a move word becomes a long move, is recorded and carried out.
#pragma once

#include <array>
#include <cstdint>

namespace boardvue {

// A recorded half-move or comment: text of at most 9 characters, then the captured letter.
struct PlayedMove {
  char text[10];
  char captured;
};

inline constexpr int played_moves_size = 400;
extern const char move_alphabet[];

extern char move_text[22];
extern char saved_move_text[22];
extern char long_move[22];
extern std::int16_t move_length;  // length of the word being decoded
extern std::int16_t text_index;
extern std::int16_t parsed_square;
extern std::int16_t scan_index;
extern std::int16_t from_square;
extern std::int16_t to_square;
extern std::int16_t square_to_draw;
extern std::int16_t dash_index;  // first '-' of the long move being carried out or taken back
extern char officer_move_flag;
extern std::int16_t chosen_slot;
extern char candidate_flags[2];
extern std::int16_t promotion_index;
extern std::int16_t mover_colour;
extern char last_captured;

extern std::array<PlayedMove, played_moves_size> played_moves;
extern std::int16_t played_count;
extern std::int16_t played_top;

void play_move();
void parse_square(std::int16_t position);

// Shared by the resolvers, pawns and castling.
char move_char(std::int16_t position);  // NUL outside move_text
void move_failed(std::int16_t code, bool refresh_diagnostics);
void repaint_empty(std::int16_t square);
void replace_entry_text(std::int16_t entry);  // entry text := move_text, cut to 9 characters

}  // namespace boardvue
