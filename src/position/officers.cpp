/*
 * Finds the square a piece comes from, since a word such as "Nf3" gives just the destination.
 * Rooks, knights and bishops are looked up in the officer slots, six a side, and the resolver
 * leaves its answer in chosen_slot for the decoder to read. Queen and king have no slots, so the
 * board is searched for them. The rook and knight resolvers need parsed_square, text_index and
 * candidate_flags prepared by the decoder.
 */
#include "position/officers.h"

#include <algorithm>
#include <cstdlib>

#include "position/board.h"
#include "position/decoder.h"
#include "position/error_codes.h"

namespace boardvue {

namespace {

constexpr char file_letters[] = "abcdefgh";
constexpr char rank_digits[] = "12345678";

std::int16_t side_colour() {
  return side_to_move == 'B' ? black_piece_colour : white_piece_colour;
}

bool valid_candidate(std::int16_t slot, std::int16_t flag) {
  return slot >= 0 && slot < officer_slots && (flag == 0 || flag == 1);
}

// 8 when the character is no rank digit.
std::int16_t rank_digit_index(char c) {
  for (std::int16_t r = 0; r < 8; ++r) {
    if (c == rank_digits[r]) return r;
  }
  return 8;
}

// The disambiguation character of a four-character word names the slot's file or rank.
bool slot_named_by(std::int16_t slot, char c) {
  return officer_file[slot] == c || officer_rank[slot] == c;
}

// 64 when there is none.
std::int16_t first_square_of(char piece, std::int16_t colour) {
  // The lowest-numbered match wins, so a second queen of one colour would not be found;
  // promote_pawn raises error_second_queen for that case.
  for (std::int16_t s = 0; s < 64; ++s) {
    if (board[s].piece == piece && board[s].piece_colour == colour) return s;
  }
  return 64;
}

void choose_single_candidate(std::int16_t base) {
  // Called when exactly one flag is 'y', so a first flag that is not 'y' means the second slot.
  chosen_slot = candidate_flags[0] == 'y' ? base : static_cast<std::int16_t>(base + 1);
}

}  // namespace

// Mended: the search's "not found" square 64 indexes nothing; it gives NUL and '1'.
void put_from_square(std::int16_t square) {
  const bool on_board = square >= 0 && square < 64;
  // Square 42 gives 'f' and '3'. The NUL for a missing piece ends the copy in copy_working_form,
  // so no dash is found and parse_move_squares fails.
  long_move[1] = on_board ? file_letters[square / 8] : '\0';
  long_move[2] = on_board ? rank_digits[square % 8] : '1';
}

void resolve_rook() {
  const std::int16_t s = side_to_move == 'B' ? 6 : 0;
  long_move[0] = 'R';
  officer_move_flag = 'y';
  if (move_length == 4) {
    // In "Rad1" the 'a' names the rook, so its path is not tested.
    const char c = move_text[1];
    if (slot_named_by(s, c)) {
      chosen_slot = s;
    } else if (slot_named_by(s + 1, c)) {
      chosen_slot = s + 1;
    } else {
      move_failed(error_no_rook_named_there, false);
    }
    return;
  }
  rook_path_clear(s, 0);
  rook_path_clear(s + 1, 1);
  if (candidate_flags[0] == 'y' && candidate_flags[1] == 'y') {
    move_failed(error_both_rooks_can_move, true);
  } else if (candidate_flags[0] == 'n' && candidate_flags[1] == 'n') {
    move_failed(error_no_rook_can_move, true);
  } else {
    choose_single_candidate(s);
  }
}

void rook_path_clear(std::int16_t slot, std::int16_t flag) {
  if (!valid_candidate(slot, flag) || officer_file[slot] == 'x') return;
  const char file = move_char(text_index);
  const char rank = move_char(text_index + 1);
  if (file != officer_file[slot] && rank != officer_rank[slot]) return;
  candidate_flags[flag] = 'y';
  // Neighbours on one file are 1 apart, on one rank 8 apart. From a1 (0) to d1 (24) the loop tests
  // 8 and 16; the end squares are left out, since the destination may hold a man to be captured.
  const int step = file == officer_file[slot] ? 1 : 8;
  const int low = std::min(officer_square[slot], parsed_square);
  const int high = std::max(officer_square[slot], parsed_square);
  for (int s = low + step; s < high; s += step) {
    if (s >= 0 && s < 64 && board[s].piece != 'x') candidate_flags[flag] = 'n';
  }
}

void resolve_knight() {
  const std::int16_t s = side_to_move == 'B' ? 8 : 2;
  long_move[0] = 'N';
  officer_move_flag = 'y';
  if (move_length == 4) {
    const char c = move_text[1];
    if (slot_named_by(s + 1, c)) {
      chosen_slot = s + 1;
    } else if (slot_named_by(s, c)) {
      chosen_slot = s;
    } else {
      move_failed(error_no_knight_named_there, false);
    }
    return;
  }
  // knight_can_reach compares ranks with this, so it has to be set before both calls.
  destination_rank = rank_digit_index(move_char(text_index + 1));
  knight_can_reach(s, 0);
  knight_can_reach(s + 1, 1);
  if (candidate_flags[0] == 'n' && candidate_flags[1] == 'n') {
    move_failed(error_no_knight_can_jump, true);
  } else if (candidate_flags[0] == 'y' && candidate_flags[1] == 'y') {
    move_failed(error_both_knights_can_jump, false);
  } else {
    choose_single_candidate(s);
  }
}

// Square numbers 6, 10, 15 and 17 apart are the knight's jumps; the rank test throws out the
// pairs that wrap around a board edge.
void knight_can_reach(std::int16_t slot, std::int16_t flag) {
  if (!valid_candidate(slot, flag) || officer_file[slot] == 'x') return;
  // g1 to f3 is 48 - 42 = 6 with a rank gap of 2. a1 to a7 is also 6 apart, but its rank gap of 6
  // fails.
  const int d = std::abs(officer_square[slot] - parsed_square);
  if (d != 6 && d != 10 && d != 15 && d != 17) return;
  const int rank_gap = std::abs(rank_digit_index(officer_rank[slot]) - destination_rank);
  if (rank_gap == 1 || rank_gap == 2) candidate_flags[flag] = 'y';
}

void resolve_bishop() {
  std::int16_t s = side_to_move == 'B' ? 10 : 4;
  long_move[0] = 'B';
  officer_move_flag = 'y';
  // A bishop stays on its shade, so the destination's shade picks the slot without a path test:
  // light takes the base slot, dark the next one.
  if (parsed_square >= 0 && parsed_square < 64 && board[parsed_square].shade == dark_shade) ++s;
  chosen_slot = s;
  if (officer_file[s] == 'x') move_failed(error_bishop_gone, true);
}

void find_piece_square() {
  chosen_slot = first_square_of(long_move[0], side_colour());
  put_from_square(chosen_slot);
}

void king_null_move() {
  long_move[0] = 'K';
  const std::int16_t colour = side_colour();
  mover_colour = colour;
  put_from_square(first_square_of('K', colour));
  // Origin and destination are the same square, such as "Ke8-e8".
  long_move[3] = '-';
  long_move[4] = long_move[1];
  long_move[5] = long_move[2];
}

}  // namespace boardvue
