/*
 * Turns one move into a change of the board table and the screen. play_move gets it from one of
 * two sources: decode_move_word reads the written word and completes it with the origin square, so
 * that "Nf3" becomes "Ng1-f3", while recall_stored_move fetches the entry after played_top when
 * redo_mode is 'y'. Both leave the long move in move_text, where carry_out_long_move finds the
 * squares around the dash. The steps pass their results through shared program state, with
 * error_flag as the sign to stop, so their order matters.
 */
#include "position/decoder.h"

#include <cstring>

#include "display/gfx.h"
#include "platform/pc_screen.h"
#include "position/board.h"
#include "position/bounded_copy.h"
#include "position/castling.h"
#include "position/error_codes.h"
#include "position/officers.h"
#include "position/pawns.h"
#include "position/square_drawing.h"

namespace boardvue {

const char move_alphabet[] = "RNBQKabcdefghABCDEFGH12345678=.pP()/";

namespace {

constexpr int text_length = 21;  // characters before the terminator of the working texts
constexpr int entry_length = sizeof(PlayedMove::text) - 1;

void fill_blanks(char* text) {
  std::memset(text, ' ', text_length);
  text[text_length] = '\0';
}

bool is_lower(char c) {
  return c >= 'a' && c <= 'z';
}

bool in_alphabet(char c) {
  return c != '\0' && std::strchr(move_alphabet, c) != nullptr;
}

bool is_piece_letter(char c) {
  return c == 'R' || c == 'B' || c == 'N' || c == 'Q' || c == 'K';
}

bool failed() {
  return error_flag == 'y';
}

bool slot_chosen() {
  // chosen_slot is a slot number just for rook, knight and bishop moves; find_piece_square and
  // resolve_pawn_push put a board square in it, so the flag has to be tested too.
  return officer_move_flag == 'y' && chosen_slot >= 0 && chosen_slot < officer_slots;
}

int file_of(char c) {
  if (c >= 'A' && c <= 'H') return c - 'A';
  if (c >= 'a' && c <= 'h') return c - 'a';
  return -1;
}

int rank_of(char c) {
  return c >= '1' && c <= '8' ? c - '1' : -1;
}

// The word of the side to move, blank-padded, with an en passant mark cut off.
void take_move_word() {
  const char* word = side_to_move == 'W' ? white_move_text : black_move_text;
  fill_blanks(move_text);
  const std::size_t length = strnlen(word, sizeof white_move_text);
  std::memcpy(move_text, word, length);
  move_length = static_cast<std::int16_t>(length);
  const char last = move_char(move_length - 1);
  // "ed6ep" becomes "ed6" with move_length 3; capture_en_passant puts the mark back into the long
  // move.
  if (move_length >= 5 && (last == 'p' || last == 'P')) {
    move_text[move_length - 1] = ' ';
    move_text[move_length - 2] = ' ';
    move_length -= 2;
  }
  // move_text is soon overwritten with the long form, so the written word is kept here for
  // take_promotion_letter.
  std::memset(saved_move_text, 0, sizeof saved_move_text);
  std::memcpy(saved_move_text, move_text, move_length);
}

void start_long_move() {
  fill_blanks(long_move);
  candidate_flags[0] = 'n';
  candidate_flags[1] = 'n';
  officer_move_flag = 'n';
  long_move[0] = move_text[0];
}

// Black's result text on the last move line ("1-0", "Qh7#") stands for a move that changes
// nothing, so the game can still reach its end.
bool check_alphabet() {
  for (int i = 0; i < move_length; ++i) {
    if (in_alphabet(move_text[i])) continue;
    // The lone 'K' reaches king_null_move, which makes origin and destination the same square, and
    // carry_out_long_move then moves nothing.
    if (side_to_move == 'B' && current_line >= last_move_line) {
      fill_blanks(move_text);
      move_text[0] = 'K';
      move_length = 1;
      return true;
    }
    move_failed(error_bad_character, false);
    return false;
  }
  return true;
}

void resolve_piece() {
  switch (move_text[0]) {
    case 'R':
      resolve_rook();
      break;
    case 'B':
      resolve_bishop();
      break;
    case 'N':
      resolve_knight();
      break;
    default:
      find_piece_square();
      break;
  }
}

void take_slot_square() {
  if (!slot_chosen()) return;
  long_move[1] = officer_file[chosen_slot];
  long_move[2] = officer_rank[chosen_slot];
}

// The destination as written; a moved officer's slot follows it.
void finish_working_form() {
  // text_index still points at the destination that parse_square read last: 1 for "Nf3", 2 for
  // "Nbd2".
  const char file = move_char(text_index);
  const char rank = move_char(text_index + 1);
  long_move[3] = '-';
  long_move[4] = file;
  long_move[5] = rank;
  long_move[6] = '\0';
  if (!slot_chosen()) return;
  officer_file[chosen_slot] = file;
  officer_rank[chosen_slot] = rank;
  officer_square[chosen_slot] = parsed_square;
}

void copy_working_form() {
  fill_blanks(move_text);
  for (int i = 0; i < text_length && long_move[i] != '\0'; ++i) move_text[i] = long_move[i];
}

bool dispatch_word() {
  const char first = move_text[0];
  // Two small letters in front mean a pawn capture such as "ed5", one means a push such as "e4".
  // The capture resolver fills in both squares itself, so this branch needs no
  // finish_working_form.
  if (is_lower(first) && is_lower(move_text[1])) {
    resolve_pawn_capture();
    if (failed()) return false;
  } else if (move_length == 1 && first == 'K') {
    king_null_move();
  } else if (is_lower(first)) {
    parse_square(0);
    if (failed()) return false;
    resolve_pawn_push();
    if (failed()) return false;
    finish_working_form();
  } else if (!is_piece_letter(first)) {
    move_failed(error_no_piece_named, true);
    return false;
  } else {
    parse_square(move_length - 2);
    if (failed()) return false;
    resolve_piece();
    if (failed()) return false;
    // The slot's old square has to be read first, since finish_working_form overwrites the slot
    // with the destination.
    take_slot_square();
    finish_working_form();
  }
  copy_working_form();
  return true;
}

void record_long_move() {
  // The recorded text starts with a blank, so its dash is at 4 and not at 3 as in move_text.
  // Promotions and en passant captures replace the entry with move_text itself, without that
  // blank. This is why carry_out_long_move counts from dash_index and not from the start of the
  // text.
  long_move[0] = ' ';
  for (int i = 0; i < 8; ++i) {
    if (move_text[i] == '\0') move_text[i] = ' ';
    long_move[i + 1] = move_text[i];
  }
  long_move[9] = '\0';
  append_played_move();
}

bool decode_move_word() {
  if (comment_step == 'y' || at_end == 'y') return false;
  take_move_word();
  start_long_move();
  // Castling words start with '0' and skip both steps, as neither '0' nor '-' is in move_alphabet.
  // "0-0" is recorded as written and castle works out the squares.
  if (move_text[0] != '0') {
    if (!check_alphabet()) return false;
    if (!dispatch_word()) return false;
  }
  record_long_move();
  return true;
}

void copy_entry_text(char* text, const PlayedMove& entry) {
  fill_blanks(text);
  copy_cut(text, entry.text, sizeof entry.text);
}

bool recall_stored_move() {
  const int next = played_top + 1;
  if (next < 0 || next >= played_moves_size) return false;
  played_top = static_cast<std::int16_t>(next);
  copy_entry_text(long_move, played_moves[played_top]);
  copy_entry_text(move_text, played_moves[played_top]);
  comment_step = 'n';
  // A stored entry that starts with '*' is a comment: played_top has moved on to it, but the board
  // stays as it is.
  if (move_text[0] == '*') {
    comment_step = 'y';
    return false;
  }
  return true;
}

void capture_officer() {
  // The opponent's six slots: 6 to 11 when White moves, 0 to 5 when Black does. File 'x' marks a
  // taken officer; its old square stays in the slot, so the resolvers test the file.
  const int first = side_to_move == 'W' ? 6 : 0;
  for (int k = first; k < first + 6; ++k) {
    if (officer_square[k] == to_square) officer_file[k] = 'x';
  }
}

bool is_en_passant_candidate() {
  // A pawn that changes file onto an empty square; in "Pe5-d6" the files 'd' and 'e' differ.
  // move_piece fills the destination, so the test has to come before it.
  const bool changes_file = move_char(dash_index + 1) != move_char(dash_index - 2);
  return board[from_square].piece == 'P' && changes_file && board[to_square].piece == 'x';
}

void record_capture() {
  // square_to_draw is the destination, or the passed pawn's square after capture_en_passant. A
  // move without a capture records 'x'. move_piece overwrites a man on the destination, so just
  // the passed pawn is removed here.
  const char captured = board[square_to_draw].piece;
  if (played_top >= 0 && played_top < played_moves_size)
    played_moves[played_top].captured = captured;
  last_captured = captured;
  if (square_to_draw != to_square) board[square_to_draw].piece = 'x';
}

void carry_out_long_move() {
  gfx_set_text_cell(platform::last_move_row, platform::last_move_column);
  gfx_write_text(long_move);
  find_dash();
  if (move_char(dash_index - 1) == '0') {
    castle();
    return;
  }
  if (!parse_move_squares(from_square, to_square)) return;
  if (redo_mode == 'n') capture_officer();
  if (move_char(dash_index - 3) != board[from_square].piece) {
    move_failed(error_piece_not_on_origin, true);
    return;
  }
  if (from_square == to_square) {
    mover_colour = board[to_square].piece_colour;
    return;
  }
  repaint_empty(from_square);
  repaint_empty(to_square);
  square_to_draw = to_square;
  if (is_en_passant_candidate()) {
    capture_en_passant();
    if (failed()) return;
  }
  record_capture();
  move_piece(from_square, to_square);
  mover_colour = board[to_square].piece_colour;
  const char to_rank = move_char(dash_index + 2);
  if (board[to_square].piece == 'P' && (to_rank == '8' || to_rank == '1')) promote_pawn();
  if (error_flag == 'n') {
    // Drawn after promote_pawn, so the new piece appears and not the pawn.
    square_to_draw = to_square;
    draw_piece_at(to_square);
  }
}

}  // namespace

void find_dash() {
  constexpr std::int16_t dash_search_end = 15;
  dash_index = dash_search_end;
  for (std::int16_t i = 0; i < dash_search_end; ++i) {
    if (move_text[i] == '-') {
      dash_index = i;
      return;
    }
  }
}

bool parse_move_squares(std::int16_t& origin, std::int16_t& destination) {
  parse_square(static_cast<std::int16_t>(dash_index - 2));
  origin = parsed_square;
  // The second parse_square clears error_flag, so the first result is saved before it.
  const char origin_flag = error_flag;
  const std::int16_t origin_code = error_code;
  parse_square(static_cast<std::int16_t>(dash_index + 1));
  destination = parsed_square;
  if (error_flag == 'y') return false;
  if (origin_flag == 'y') {
    error_flag = 'y';
    error_code = origin_code;
    return false;
  }
  return true;
}

void append_played_move() {
  // A game has at most 152 lines, so the table never fills; this only keeps it in bounds.
  if (played_count >= 0 && played_count < played_moves_size) {
    std::memcpy(played_moves[played_count].text, long_move, sizeof(PlayedMove::text));
    ++played_count;
  }
  played_top = static_cast<std::int16_t>(played_count - 1);
}

void play_move() {
  const bool ready = redo_mode == 'y' ? recall_stored_move() : decode_move_word();
  if (ready) carry_out_long_move();
}

void parse_square(std::int16_t position) {
  // On failure parsed_square keeps its earlier value, so the flag has to be tested before the
  // square is used.
  error_flag = 'n';
  text_index = position;
  const int file = file_of(move_char(position));
  if (file < 0) {
    move_failed(error_no_file_letter, true);
    return;
  }
  const int rank = rank_of(move_char(position + 1));
  if (rank < 0) {
    move_failed(error_no_rank_digit, true);
    return;
  }
  // "f3" gives file 5 and rank 2, so square 42.
  parsed_square = static_cast<std::int16_t>(8 * file + rank);
  scan_index = static_cast<std::int16_t>(rank);
}

char move_char(std::int16_t position) {
  if (position < 0 || position >= text_length) return '\0';
  return move_text[position];
}

void move_failed(std::int16_t code, bool refresh) {
  error_flag = 'y';
  error_code = code;
  if (refresh) refresh_diagnostics();
}

void repaint_empty(std::int16_t square) {
  if (square < 0 || square >= 64) return;
  const Square& s = board[square];
  // The table holds screen positions, while draw_square is given them relative to the board's
  // corner plus 5: a1 at (15, 365) is passed as (5, 355).
  draw_square(static_cast<std::int16_t>(s.x - board_origin_x + 5),
              static_cast<std::int16_t>(s.y - board_origin_y + 5), s.shade);
}

void replace_entry_text(std::int16_t entry) {
  if (entry < 0 || entry >= played_moves_size) return;
  copy_cut(played_moves[entry].text, move_text, entry_length);
}

}  // namespace boardvue
