#include "position/decoder.h"

namespace boardvue {

const char move_alphabet[] = "RNBQKabcdefghABCDEFGH12345678=.pP()/";

char move_text[22];
char saved_move_text[22];
char long_move[22];
std::int16_t move_length;
std::int16_t text_index;
std::int16_t parsed_square;
std::int16_t scan_index;
std::int16_t from_square;
std::int16_t to_square;
std::int16_t square_to_draw;
std::int16_t dash_index;
char officer_move_flag;
std::int16_t chosen_slot;
char candidate_flags[2];
std::int16_t promotion_index;
std::int16_t mover_colour;
char last_captured;

std::array<PlayedMove, played_moves_size> played_moves;
std::int16_t played_count;
std::int16_t played_top;

// NOT BUILT YET
void play_move() {}
void parse_square(std::int16_t) {}

}  // namespace boardvue
