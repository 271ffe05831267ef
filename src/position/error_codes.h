// Every code the decoder, the castling, the take-back and the setup records raise. The
// numbers are what the panel's <-ERR mark, the diagnostics line and the error list show.
#pragma once

#include <cstdint>

namespace boardvue {

enum ErrorCode : std::int16_t {
  error_bad_character = 1,
  error_no_piece_named = 4,
  error_piece_not_on_origin = 5,
  error_no_file_letter = 8,
  error_no_rank_digit = 9,
  error_castling_no_king = 11,
  error_castling_no_rook = 12,
  error_castling_king_square_taken = 13,
  error_castling_rook_square_taken = 14,
  error_no_rook_named_there = 21,
  error_both_rooks_can_move = 22,
  error_no_rook_can_move = 23,
  error_bishop_gone = 31,
  error_no_knight_can_jump = 41,
  error_both_knights_can_jump = 42,
  error_no_knight_named_there = 43,
  error_no_white_pawn_to_push = 51,
  error_no_black_pawn_to_push = 52,
  error_en_passant_wrong_rank = 53,
  error_no_pawn_can_capture = 54,
  error_no_pawn_on_file = 55,
  error_second_queen = 61,
  error_second_bishop = 62,
  error_third_knight = 63,
  error_third_rook = 64,
  error_record_side = 81,
  error_record_piece = 82,
  error_record_square = 83,
  error_back_at_start = 111,
  error_take_back_mismatch = 112,
};

struct ErrorMeaning {
  ErrorCode code;
  const char* meaning;
};

extern const ErrorMeaning error_meanings[30];  // every code above, in order

// What `code` means, in a few words; "an unknown error" for any other number.
const char* error_meaning(int code);

}  // namespace boardvue
