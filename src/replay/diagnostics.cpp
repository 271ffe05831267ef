/*
 * Turns decoder and replay variables into one line of text, chosen by the last extended key, and
 * shows it while diagnostics are on. show_diagnostic takes no argument: it reads
 * last_extended_key, a helper fills the shared message_buffer, and the common tail writes that
 * buffer out. Two of the keys change a setting instead and return before the tail.
 */
#include "replay/diagnostics.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "display/gfx.h"
#include "gamefile/export.h"
#include "gamefile/loader.h"
#include "platform/pc_screen.h"
#include "platform/scan_codes.h"
#include "position/board.h"
#include "position/decoder.h"
#include "position/pawns.h"
#include "replay/key_loop.h"

namespace boardvue {

namespace {

// Signed, as the key loop stores the scan code, so the case labels compare with it in the same
// range.
constexpr signed char key_ctrl_home = platform::scan::home.ctrl;
constexpr signed char key_alt_1 = platform::scan::alt_digit(1);
constexpr signed char key_ctrl_end = platform::scan::end.ctrl;
constexpr signed char key_alt_2 = platform::scan::alt_digit(2);
constexpr signed char key_alt_3 = platform::scan::alt_digit(3);
constexpr signed char key_alt_4 = platform::scan::alt_digit(4);
constexpr signed char key_alt_5 = platform::scan::alt_digit(5);
constexpr signed char key_alt_6 = platform::scan::alt_digit(6);
constexpr signed char key_alt_7 = platform::scan::alt_digit(7);
constexpr signed char key_alt_8 = platform::scan::alt_digit(8);

using platform::diagnostics_column;
using platform::diagnostics_row;

// The longer lines are cut to the buffer; every text is printed with its bound, so a missing
// terminator cannot run the read on.
__attribute__((format(printf, 1, 2))) void format_message(const char* format, ...) {
  va_list values;
  va_start(values, format);
  std::vsnprintf(message_buffer, sizeof message_buffer, format, values);
  va_end(values);
}

void format_counters() {
  format_message(" Key-119: %d %d ", text_index, chosen_slot);
}

void format_officer_slots() {
  const std::int16_t* q = officer_square;
  // The two %.12s and the twelve %d are written for officer_slots being 12; a change to that count
  // has to be made here too.
  format_message(" %.12s %.12s %d %d %d %d %d %d %d %d %d %d %d %d", officer_file, officer_rank,
                 q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8], q[9], q[10], q[11]);
}

void format_drawing() {
  // The precision for %.*s must arrive as an int, hence the cast; it leaves out the array's last
  // byte.
  format_message(" %d %d %c %.*s ", square_to_draw, to_square, last_captured,
                 static_cast<int>(sizeof game_file_name - 1), game_file_name);
}

void format_played_top() {
  // Taking back the dummy entry moves played_top from 0 to -1, where indexing would read before
  // the table; a blank and an empty text stand in then.
  const bool in_table = played_top >= 0 && played_top < played_moves_size;
  const char captured = in_table ? played_moves[played_top].captured : ' ';
  const char* text = in_table ? played_moves[played_top].text : "";
  format_message(" %d %d %c %.9s %.21s ", played_count, played_top, captured, text, move_text);
}

void format_cursor() {
  format_message(" %c %d %d %d %d %.21s %.21s ", error_flag, error_code, last_move_line,
                 current_line, line_count, move_text, long_move);
}

void format_error() {
  format_message(" %c %d %.21s %.21s ", error_flag, error_code, move_text, long_move);
}

void format_pawn_capture() {
  format_message(" %d %d %d %d %d %d %d %.21s ", error_code, pawn_count, scan_index,
                 first_pawn_square, last_pawn_square, capture_from, capture_to, long_move);
}

}  // namespace

void show_diagnostic() {
  switch (last_extended_key) {
    case key_ctrl_home:
      format_counters();
      break;
    case key_alt_1:
      // Prints nothing itself: the buffer appears at the next call that reaches the tail.
      diagnostics_on = 'y';
      return;
    case key_ctrl_end:
      stop_on_error = stop_on_error == 'n' ? 'y' : 'n';
      return;
    case key_alt_2:
      format_officer_slots();
      break;
    case key_alt_3:
      format_drawing();
      break;
    case key_alt_4:
      format_played_top();
      break;
    case key_alt_5:
      format_cursor();
      break;
    case key_alt_6:
      format_error();
      break;
    case key_alt_7:
    case key_alt_8:
      format_pawn_capture();
      break;
    // Other keys leave message_buffer as it was, so with diagnostics on the line formatted last is
    // written again.
    default:
      break;
  }
  if (diagnostics_on == 'y') {
    gfx_set_text_cell(diagnostics_row, diagnostics_column);
    gfx_write_text(message_buffer);
  }
}

}  // namespace boardvue
