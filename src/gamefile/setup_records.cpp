/*
 * Puts the pieces of a setup block on the board, one record a call. A line starting with '$' opens
 * the block and a second one closes it, taking setup_state from 'n' through '$' to 'y'. A record
 * between them is squeezed into move_text as side, piece, file and rank, checked, then written to
 * the board and, for rooks, knights and bishops, to the officer slots. A failed check sets
 * setup_error, on which the loader ends the load.
 */
#include "gamefile/setup_records.h"

#include <cstdint>
#include <cstring>

#include "platform/console.h"
#include "position/board.h"
#include "position/decoder.h"
#include "position/error_codes.h"
#include "position/move_line.h"

namespace boardvue {

namespace {

constexpr int record_scan_length = 15;
constexpr int move_text_length = 21;
constexpr char piece_list[] = "RRNNBBKQP";
constexpr int first_slotless_piece = 6;  // kings, queens and pawns follow no slot
constexpr int light_bishop = 4;
constexpr int black_slot_offset = 6;

bool significant(unsigned char c) {
  return c >= '0' && c <= 127;
}

// Blanks, '-' and whatever else sorts below '0' drop out: "W K e1" becomes "WKe1", which gives
// each field a fixed index.
void gather_significant_characters() {
  std::memset(move_text, ' ', move_text_length);
  move_text[move_text_length] = '\0';
  int count = 0;
  for (int k = 0; k < record_scan_length && work_line[k] != '\0'; ++k) {
    const auto c = static_cast<unsigned char>(work_line[k]);
    if (significant(c)) move_text[count++] = static_cast<char>(c);
  }
}

bool white_side(char c) {
  return c == 'W' || c == 'w';
}
bool black_side(char c) {
  return c == 'B' || c == 'b';
}

int piece_index(char c) {
  for (int j = 0; piece_list[j] != '\0'; ++j) {
    if (piece_list[j] == c) return j;
  }
  return -1;
}

// Squares 0 and 9 count as dark, 7 and 8 do not: the step back by one shifts the pattern on every
// second row.
bool dark_square(std::int16_t s) {
  int t = s % 16;
  if (t > 7) t -= 1;
  return t % 2 == 0;
}

// Slots compare file letters with move words, which name files in lower case.
char slot_file_letter(char c) {
  return c >= 'A' && c <= 'H' ? static_cast<char>(c - 'A' + 'a') : c;
}

void place_piece(std::int16_t s, bool white, char piece) {
  Square& square = board[s];
  set_side(square, white);
  square.piece = piece;
  square.mark = '$';
}

// j arrives as 0 for a rook, 2 for a knight, 4 for a bishop. A bishop's slot follows its square's
// colour; a rook or knight moves to the second slot of its pair when the first no longer holds
// 'x'. Black's offset must be added before that test: a second black knight goes from 2 to 8, then
// 9.
void fill_officer_slot(std::int16_t s, bool white, int j) {
  const bool rook_or_knight = j < light_bishop;
  if (j == light_bishop && dark_square(s)) j = light_bishop + 1;
  if (!white) j += black_slot_offset;
  if (rook_or_knight && officer_file[j] != 'x') j += 1;
  officer_square[j] = s;
  officer_file[j] = slot_file_letter(move_text[2]);
  officer_rank[j] = move_text[3];
}

void reject_record(std::int16_t code) {
  setup_error = 'y';
  error_code = code;
  platform::console_printf("$ Record ERROR: %d - This Record: %s \n", error_code, work_line);
  platform::console_write("Press any KEY to terminate game");
  platform::read_key();
}

}  // namespace

void apply_setup_record() {
  if (work_line[0] == '$' && setup_state == 'n') {
    setup_state = '$';
    return;
  }
  if (work_line[0] == '$' && setup_state == '$') {
    setup_state = 'y';
    return;
  }
  gather_significant_characters();
  const bool white = white_side(move_text[0]);
  if (!white && !black_side(move_text[0])) {
    reject_record(error_record_side);
    return;
  }
  const int j = piece_index(move_text[1]);
  if (j < 0) {
    reject_record(error_record_piece);
    return;
  }
  parse_square(2);
  // The range test guards the board index, and a rejected record has changed no square yet.
  if (error_flag == 'y' || parsed_square < 0 || parsed_square > 63) {
    reject_record(error_record_square);
    return;
  }
  const std::int16_t s = parsed_square;
  place_piece(s, white, move_text[1]);
  if (j >= first_slotless_piece) return;
  fill_officer_slot(s, white, j);
}

}  // namespace boardvue
