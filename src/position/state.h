// The board's and the decoder's program-wide state, every variable of it in one place.
//
// Fixed in size, as the diagnostics line shows it: flags are the characters 'y' and 'n',
// counters and squares 16-bit integers.
#pragma once

#include <array>
#include <cstdint>

namespace boardvue {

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

inline constexpr int officer_slots = 12;

// A recorded half-move or comment: text of at most 9 characters, then the captured letter.
struct PlayedMove {
  char text[10];
  char captured;
};

inline constexpr int played_moves_size = 400;

// The board.
extern std::array<Square, 64> board;  // what stands on each square, and where it is drawn
// Set by the setup records: 'n' no setup block yet, '$' one is open, 'y' it is closed.
extern char setup_state;

// Where each side's rooks, knights and bishops stand, slot by slot: rooks 0-1, knights 2-3,
// light bishop 4, dark bishop 5; Black adds 6. The letters are NUL-terminated.
extern char officer_file[officer_slots + 1];        // file letter, 'x' for a slot not in play
extern char officer_rank[officer_slots + 1];        // rank digit
extern std::int16_t officer_square[officer_slots];  // square number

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
extern char move_text[22];             // the move word, then its long form, blank-padded
extern char saved_move_text[22];       // the word as it stood before decoding
extern char long_move[22];             // the long move shown in the Last Move field
extern std::int16_t move_length;       // length of the word being decoded
extern std::int16_t text_index;        // where the square parse_square read stands in move_text
extern std::int16_t parsed_square;     // the square parse_square read
extern std::int16_t scan_index;        // that square's rank index
extern std::int16_t from_square;       // the origin of the move
extern std::int16_t to_square;         // its destination
extern std::int16_t square_to_draw;    // the square drawn last
extern std::int16_t dash_index;        // first '-' of the long move being carried out or taken back
extern char officer_move_flag;         // 'y': an officer slot was chosen
extern std::int16_t chosen_slot;       // the officer slot that moves
extern char candidate_flags[2];        // 'y' for each of two slots that can make the move
extern std::int16_t promotion_index;   // where a promotion's letter or its marker stands
extern std::int16_t mover_colour;      // the body colour of the piece that moved last
extern char last_captured;             // what stood on the last move's square: 'x' for nothing
extern std::int16_t destination_rank;  // rank index of the knight's destination

// The pawn search, shown by the diagnostics line.
extern std::int16_t pawn_count;         // pawns of the mover found that can make the move
extern std::int16_t first_pawn_square;  // the first of them
extern std::int16_t last_pawn_square;   // the last of them
extern std::int16_t capture_from;       // the square a capturing pawn was looked for on
extern std::int16_t capture_to;         // the square it would capture on

// The moves played: entry 0 is the dummy entry, played_top the newest on the board.
extern std::array<PlayedMove, played_moves_size> played_moves;
extern std::int16_t played_count;  // entries recorded
extern std::int16_t played_top;    // the entry on the board; below played_count after take-backs

extern char work_line[80];   // the line being read or formatted: a file line, a game line, an entry
extern char panel_text[23];  // the panel row: 21 characters; 22 while an error mark is spliced in

// The one call up from the decoder: the replay's diagnostics line, refreshed on a failure and
// after a take-back. The game state reset installs it; while none is installed nothing shows.
using DiagnosticsHook = void (*)();
extern DiagnosticsHook diagnostics_hook;

// Every variable above, once: what a step of the replay reads or changes.
template <class Visit>
void visit_position_state(Visit&& visit) {
  visit(board), visit(setup_state), visit(officer_file), visit(officer_rank);
  visit(officer_square);
  visit(side_to_move), visit(redo_mode), visit(white_move_text), visit(black_move_text);
  visit(current_line), visit(last_move_line);
  visit(comment_step), visit(at_end), visit(error_flag), visit(error_code);
  visit(move_text), visit(saved_move_text), visit(long_move), visit(move_length);
  visit(text_index), visit(parsed_square), visit(scan_index), visit(from_square);
  visit(to_square), visit(square_to_draw), visit(dash_index), visit(officer_move_flag);
  visit(chosen_slot), visit(candidate_flags), visit(promotion_index), visit(mover_colour);
  visit(last_captured), visit(destination_rank);
  visit(pawn_count), visit(first_pawn_square), visit(last_pawn_square), visit(capture_from);
  visit(capture_to);
  visit(played_moves), visit(played_count), visit(played_top);
  visit(work_line), visit(panel_text), visit(diagnostics_hook);
}

// What a new game starts from, for the game reset: the side, the flags, the cursor, the
// officer slots. The rest carries over from the game before.
void reset_position_state();

}  // namespace boardvue
