/*
 * Works out pawn moves in two phases. While the word is decoded, resolve_pawn_push and
 * resolve_pawn_capture find the origin, write it into the long move and note in promotion_index
 * where a promotion letter would stand in the word. While the long move is carried out,
 * capture_en_passant picks the passed pawn before the capture is recorded, and promote_pawn
 * replaces the pawn after it has moved. Those two also rewrite the recorded entry, so a replay can
 * read the mark or the new piece from it.
 */
#include "position/pawns.h"

#include "position/board.h"
#include "position/decoder.h"
#include "position/error_codes.h"
#include "position/officers.h"

namespace boardvue {

namespace {

constexpr char rank_digits[] = "12345678";

bool white_to_move() {
  return side_to_move == 'W';
}
std::int16_t own_colour() {
  return white_to_move() ? white_piece_colour : black_piece_colour;
}
std::int16_t opponent_colour() {
  return white_to_move() ? black_piece_colour : white_piece_colour;
}
bool on_board(int square) {
  return square >= 0 && square < 64;
}

bool is_promotion_letter(char c) {
  return c == 'Q' || c == 'R' || c == 'N' || c == 'B';
}

// 'h', or anything that is no file letter a to g, reads as the h-file.
int capture_file() {
  for (int f = 0; f < 7; ++f) {
    if (move_text[0] == "abcdefg"[f]) return f;
  }
  return 7;
}

// White scans the file upwards from rank 2, Black downwards from rank 7.
void find_pawns_on_file() {
  const int file = capture_file();
  pawn_count = 0;
  for (int i = 0; i < 6; ++i) {
    const int rank = white_to_move() ? 1 + i : 6 - i;
    const auto square = static_cast<std::int16_t>(8 * file + rank);
    if (board[square].piece != 'P' || board[square].piece_colour != own_colour()) continue;
    // The pawn nearest its own side comes first; a single pawn leaves last_pawn_square as it was,
    // so pawn_count has to be looked at before using it.
    if (pawn_count == 0) {
      first_pawn_square = square;
    } else {
      last_pawn_square = square;
    }
    ++pawn_count;
  }
}

void consider_capturing_pawn(std::int16_t square, int offset) {
  const int target = square + offset;
  if (!on_board(square) || !on_board(target)) return;
  // An emptied square keeps its old colours, so 'x' has to be tested besides the colour.
  if (board[target].piece == 'x' || board[target].piece_colour != opponent_colour()) return;
  capture_from = square;
  capture_to = static_cast<std::int16_t>(target);
}

// The first free slot of a rook or knight pair, else the second, taken or not.
std::int16_t free_slot_of_pair(std::int16_t first) {
  return officer_file[first] == 'x' ? first : static_cast<std::int16_t>(first + 1);
}

void take_promotion_letter(Square& square) {
  // With "e8=N" promotion_index is 2, the '=' is skipped and 'N' is read at 3. Without a letter
  // the queen set by promote_pawn stays.
  int i = promotion_index;
  if (i < 0 || i + 1 >= static_cast<int>(sizeof saved_move_text)) return;
  const char marker = saved_move_text[i];
  if (marker == '=' || marker == '(' || marker == '/') ++i;
  const char letter = saved_move_text[i];
  if (!is_promotion_letter(letter)) return;
  square.piece = letter;
  move_text[7] = letter;
}

bool other_queen_beside(const Square& square) {
  bool found = false;
  for (std::int16_t s = 0; s < 64; ++s) {
    if (s == to_square) continue;
    if (board[s].piece == 'Q' && board[s].piece_colour == square.piece_colour) found = true;
  }
  return found;
}

void give_officer_slot(const Square& square) {
  const std::int16_t base = side_to_move == 'B' ? 6 : 0;
  std::int16_t slot = 0;
  std::int16_t code = 0;
  switch (square.piece) {
    case 'B':
      slot = static_cast<std::int16_t>(base + 4 + (square.shade == dark_shade ? 1 : 0));
      code = error_second_bishop;
      break;
    case 'N':
      slot = free_slot_of_pair(static_cast<std::int16_t>(base + 2));
      code = error_third_knight;
      break;
    case 'R':
      slot = free_slot_of_pair(base);
      code = error_third_rook;
      break;
    default:
      return;
  }
  if (officer_file[slot] != 'x') {
    move_failed(code, false);
    return;
  }
  officer_square[slot] = to_square;
  officer_file[slot] = move_text[4];
  officer_rank[slot] = move_text[5];
}

}  // namespace

void resolve_pawn_push() {
  long_move[0] = 'P';
  const int behind = white_to_move() ? -1 : 1;
  int origin = -1;
  for (int distance = 1; distance <= 2 && origin < 0; ++distance) {
    // For White's e4 (35) this tries e3 (34), then e2 (33). The nearer square goes first, as a
    // pawn there blocks the one behind.
    const int square = parsed_square + behind * distance;
    if (on_board(square) && board[square].piece == 'P') origin = square;
  }
  if (origin < 0) {
    move_failed(white_to_move() ? error_no_white_pawn_to_push : error_no_black_pawn_to_push, true);
    return;
  }
  chosen_slot = static_cast<std::int16_t>(origin);
  put_from_square(chosen_slot);
  promotion_index = 2;
}

void resolve_pawn_capture() {
  long_move[0] = 'P';
  const auto third = static_cast<unsigned char>(move_text[2]);
  // Tells "ed8" from "ed", "ed=Q" or "ed(Q)". The rank digits sort below '9', letters and '='
  // above it; '(' and '/' sort below too and have to be named.
  if (move_length > 2 && third < '9' && third != '(' && third != '/') {
    build_pawn_capture();
    promotion_index = 3;
    return;
  }
  promotion_index = 2;
  find_pawns_on_file();
  if (pawn_count == 0) {
    move_failed(error_no_pawn_on_file, false);
    return;
  }
  if (pawn_count >= 2) {
    choose_capturing_pawn();
    return;
  }
  chosen_slot = first_pawn_square;
  put_from_square(first_pawn_square);
  long_move[3] = '-';
  long_move[4] = move_text[1];
  // The scan covers ranks 2 to 7, so the index after one step stays within 0 to 7.
  long_move[5] = rank_digits[first_pawn_square % 8 + (white_to_move() ? 1 : -1)];
}

void build_pawn_capture() {
  long_move[1] = move_text[0];
  // White's "ed5" becomes "Pe4-d5", Black's "ed4" becomes "Pe5-d4". The board is not looked at
  // here; carry_out_long_move checks that a pawn stands on the origin.
  long_move[2] = static_cast<char>(move_text[2] + (white_to_move() ? -1 : 1));
  long_move[3] = '-';
  long_move[4] = move_text[1];
  long_move[5] = move_text[2];
}

// With several pawns the target file follows from the direction, not from the second letter.
void choose_capturing_pawn() {
  capture_from = 0;
  capture_to = 0;
  const bool toward_h =
      static_cast<unsigned char>(move_text[1]) > static_cast<unsigned char>(move_text[0]);
  // A file is 8 squares and a rank is 1: White toward h is 8 + 1 = 9, toward a -8 + 1 = -7;
  // Black's rank step is -1, giving 7 and -9.
  const int offset = white_to_move() ? (toward_h ? 9 : -7) : (toward_h ? 7 : -9);
  consider_capturing_pawn(first_pawn_square, offset);
  consider_capturing_pawn(last_pawn_square, offset);
  // Origin and target of a real capture differ, so both are 0 just when no pawn qualified.
  if (capture_from == 0 && capture_to == 0) {
    move_failed(error_no_pawn_can_capture, false);
    return;
  }
  // put_from_square writes to places 1 and 2, so the destination goes through them first and is
  // copied to 4 and 5 before the origin takes its place.
  put_from_square(capture_to);
  long_move[4] = long_move[1];
  long_move[5] = long_move[2];
  put_from_square(capture_from);
  long_move[3] = '-';
}

void capture_en_passant() {
  const std::int16_t d = dash_index;
  const char from_rank = move_char(d - 1);
  const char to_rank = move_char(d + 2);
  if ((from_rank == '4' || from_rank == '5') && to_rank != '3' && to_rank != '6') {
    move_failed(error_en_passant_wrong_rank, true);
    return;
  }
  // A capture arriving on rank 3 is Black's, so the passed pawn stands one square above; after
  // "Pe5-d6" it is on 28 (d5), one below 29.
  const int passed = to_rank == '3' ? to_square + 1 : to_square - 1;
  // Kept: a pawn changing file onto an empty first or last rank clears the square "beside",
  // which wraps onto the next file's far end. Mended: only a pawn arriving on a1 finds no
  // square beside it (square -1); it captures nothing, yet the entry is marked all the same.
  if (on_board(passed)) {
    square_to_draw = static_cast<std::int16_t>(passed);
    repaint_empty(square_to_draw);
  }
  if (move_char(d + 3) == 'e' && move_char(d + 4) == 'p') return;
  if (d >= 0 && d + 4 < static_cast<int>(sizeof move_text) - 1) {
    move_text[d + 3] = 'e';
    move_text[d + 4] = 'p';
  }
  move_text[9] = '\0';
  // Kept: the newest entry recorded, not the one on top (they differ only on the redo path).
  replace_entry_text(static_cast<std::int16_t>(played_count - 1));
}

void promote_pawn() {
  if (to_square < 0 || to_square >= 64) return;
  Square& square = board[to_square];
  if (redo_mode == 'y') {
    square.piece = move_text[7];
    return;
  }
  move_text[6] = '=';
  square.piece = 'Q';
  move_text[7] = 'Q';
  move_text[8] = '\0';
  take_promotion_letter(square);
  // The entry recorded before the move lacks the promotion; it is replaced so that a replay finds
  // the letter at 7, as in "Pe7-e8=N".
  replace_entry_text(played_top);
  if (square.piece == 'Q') {
    if (other_queen_beside(square)) move_failed(error_second_queen, false);
    return;
  }
  give_officer_slot(square);
}

}  // namespace boardvue
