/*
 * Pairs the error codes with short phrases and finds a phrase by its number. The codes have gaps
 * (1, 4, 5, 8), so error_meaning compares them row by row instead of using the code as an index. A
 * new code needs a row here and a larger array size, both here and in the header's declaration.
 */
#include "position/error_codes.h"

namespace boardvue {

// The size is fixed, so a surplus row does not compile, but a missing one does: it would leave a
// row with code 0 and a null meaning, and error_meaning(0) would then return null.
const ErrorMeaning error_meanings[30] = {
    {error_bad_character, "a character outside the move alphabet"},
    {error_no_piece_named, "the word names no piece"},
    {error_piece_not_on_origin, "the piece letter differs from the piece on the from-square"},
    {error_no_file_letter, "no file letter where a square should be"},
    {error_no_rank_digit, "no rank digit where a square should be"},
    {error_castling_no_king, "castling without a king on e1 or e8"},
    {error_castling_no_rook, "castling without a rook in the corner"},
    {error_castling_king_square_taken, "castling onto an occupied king's square"},
    {error_castling_rook_square_taken, "castling onto an occupied rook's square"},
    {error_no_rook_named_there, "no rook matches the file or rank given"},
    {error_both_rooks_can_move, "both rooks can make the move"},
    {error_no_rook_can_move, "no rook can make the move"},
    {error_bishop_gone, "the bishop of that square colour is gone"},
    {error_no_knight_can_jump, "no knight can jump to the square"},
    {error_both_knights_can_jump, "both knights can jump to the square"},
    {error_no_knight_named_there, "no knight matches the file or rank given"},
    {error_no_white_pawn_to_push, "no white pawn can be pushed to the square"},
    {error_no_black_pawn_to_push, "no black pawn can be pushed to the square"},
    {error_en_passant_wrong_rank, "an en passant capture from the wrong rank"},
    {error_no_pawn_can_capture, "no pawn on the file can make the capture"},
    {error_no_pawn_on_file, "no pawn of the side on the file"},
    {error_second_queen, "promotion to a second queen"},
    {error_second_bishop, "promotion to a second bishop on one square colour"},
    {error_third_knight, "promotion to a third knight"},
    {error_third_rook, "promotion to a third rook"},
    {error_record_side, "a setup record with a bad side letter"},
    {error_record_piece, "a setup record with a bad piece letter"},
    {error_record_square, "a setup record with a bad square"},
    {error_back_at_start, "a step back at the start of the game"},
    {error_take_back_mismatch, "the take-back finds another piece on the square"},
};

// The result points to a string literal, so the caller may keep it and must not free it.
const char* error_meaning(int code) {
  for (const ErrorMeaning& e : error_meanings) {
    if (e.code == code) return e.meaning;
  }
  // Reached for 0 and for numbers in the gaps, such as 2 or 10.
  return "an unknown error";
}

}  // namespace boardvue
