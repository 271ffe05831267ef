// The move decoder: a move word becomes a long move, is recorded and carried out.
//
// Its state is program-wide and of fixed size. Flags are the characters 'y' and 'n', and
// counters and squares 16-bit integers, because the diagnostics line shows them so.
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
extern const char move_alphabet[];  // every character a move word may hold

// What the replay hands the decoder for each half-move.
extern char side_to_move;            // 'W' or 'B': whose word is decoded
extern char redo_mode;               // 'y': replaying entries that were taken back
extern char white_move_text[10];     // White's word of the line being stepped
extern char black_move_text[10];     // Black's word of that line
extern std::int16_t current_line;    // the game line being stepped, the replay's cursor
extern std::int16_t last_move_line;  // the game's last line of moves, from the loader

// What the decoder hands back.
extern char comment_step;        // 'y': the step was a comment line, not a move
extern char at_end;              // 'y': the step reached the end of the game lines
extern char error_flag;          // 'y': the move could not be carried out
extern std::int16_t error_code;  // why, as the error list names it

// The decoder's working state, shown by the diagnostics line.
extern char move_text[22];            // the move word, then its long form, blank-padded
extern char saved_move_text[22];      // the word as it stood before decoding
extern char long_move[22];            // the long move shown in the Last Move field
extern std::int16_t move_length;      // length of the word being decoded
extern std::int16_t text_index;       // where the square parse_square read stands in move_text
extern std::int16_t parsed_square;    // the square parse_square read
extern std::int16_t scan_index;       // that square's rank index
extern std::int16_t from_square;      // the origin of the move
extern std::int16_t to_square;        // its destination
extern std::int16_t square_to_draw;   // the square drawn last
extern std::int16_t dash_index;       // first '-' of the long move being carried out or taken back
extern char officer_move_flag;        // 'y': an officer slot was chosen
extern std::int16_t chosen_slot;      // the officer slot that moves
extern char candidate_flags[2];       // 'y' for each of two slots that can make the move
extern std::int16_t promotion_index;  // where a promotion's letter or its marker stands
extern std::int16_t mover_colour;     // the body colour of the piece that moved last
extern char last_captured;            // what stood on the last move's square: 'x' for nothing

// The moves played: entry 0 is the dummy entry, played_top the newest on the board.
extern std::array<PlayedMove, played_moves_size> played_moves;
extern std::int16_t played_count;  // entries recorded
extern std::int16_t played_top;    // the entry on the board; below played_count after take-backs

// The one call up from the decoder: the replay's diagnostics line, refreshed on a failure and
// after a take-back. The game state reset installs it; while none is installed nothing shows.
using DiagnosticsHook = void (*)();
extern DiagnosticsHook diagnostics_hook;
inline void refresh_diagnostics() {
  if (diagnostics_hook != nullptr) diagnostics_hook();
}

void play_move();
void parse_square(std::int16_t position);

// Shared by the resolvers, pawns and castling.
char move_char(std::int16_t position);              // NUL outside move_text
void move_failed(std::int16_t code, bool refresh);  // error_flag and error_code set
void repaint_empty(std::int16_t square);
void replace_entry_text(std::int16_t entry);  // entry text := move_text, cut to 9 characters
void append_played_move();                    // long_move becomes the newest entry, on top
void find_dash();  // dash_index := the first '-' of move_text's first 15 characters, else 15
// The squares before and after dash_index, both read whatever the first gave; when both
// fail, the second's code stands. False when either failed.
bool parse_move_squares(std::int16_t& origin, std::int16_t& destination);

}  // namespace boardvue
