/*
 * Plays the game line by line and moves a highlight through the side panel along with it. A
 * forward step splits the next line into White's and Black's words while White is to move, plays
 * one move, then moves the highlight or scrolls the panel; a backward step takes an entry back and
 * reverses that movement. work_line, panel_text and move_text are shared scratch, so they hold
 * what was formatted last. After a failure the row is marked and current_line becomes line_count,
 * which makes step_forward return at once.
 */
#include "replay/stepping.h"

#include <cstdio>
#include <cstring>

#include "display/gfx.h"
#include "gamefile/export.h"
#include "gamefile/loader.h"
#include "platform/pc_screen.h"
#include "position/board.h"
#include "position/bounded_copy.h"
#include "position/decoder.h"
#include "position/error_codes.h"
#include "position/move_line.h"
#include "position/take_back.h"
#include "replay/diagnostics.h"
#include "replay/key_loop.h"
#include "replay/screen.h"

namespace boardvue {

namespace {

using platform::panel_bottom_row;
using platform::panel_column;
using platform::panel_top_row;
constexpr std::int16_t back_mark_column = 71;
constexpr std::int16_t plain_colour = 15;
constexpr std::int16_t error_colour = 12;
constexpr int forward_mark_start = 15;  // panel_text position of the forward mark
constexpr int forward_mark_length = 7;
constexpr int back_mark_length = 8;
constexpr int word_walk_limit = 15;  // the number and White's word start before this
constexpr int line_walk_limit = 20;
constexpr int move_word_size = sizeof white_move_text;

constexpr char blank_row[] = "                     ";
static_assert(sizeof blank_row == platform::panel_width + 1);

void copy_game_line(std::int16_t line) {
  // Emptied first, so a line outside the array reads as an empty one instead of leaving the
  // previous text.
  work_line[0] = '\0';
  if (line < 0 || line >= game_lines_size) return;
  copy_cut(work_line, game_lines[line], sizeof(GameLine));
}

void draw_panel() {
  for (std::int16_t row = panel_top_row; row <= panel_bottom_row; ++row) {
    const auto line = static_cast<std::int16_t>(panel_first_line + row - panel_top_row);
    const std::int16_t colour = row == highlight_row ? highlight_colour : plain_colour;
    if (row < panel_bottom_row) {
      draw_panel_row_followed(row, line, colour);
    } else {
      // The bottom row has no successor to fill the shared buffers, so it is drawn through them.
      draw_panel_row(row, line, colour);
    }
  }
}

// The four line numbers move together while highlight_row stays, so the highlight keeps its place
// on the screen and the game lines slide under it.
void shift_panel(std::int16_t by) {
  panel_first_line = static_cast<std::int16_t>(panel_first_line + by);
  current_line = static_cast<std::int16_t>(current_line + by);
  panel_last_line = static_cast<std::int16_t>(panel_last_line + by);
  panel_scroll_line = static_cast<std::int16_t>(panel_scroll_line + by);
  draw_panel();
}

void side_from_mover() {
  side_to_move = mover_colour == white_piece_colour ? 'B' : 'W';
}

// After a take-back side_to_move names the side that did not make the move (the panel rule
// needs that), while the label shows the side now to move.
void show_label_after_take_back() {
  const char kept = side_to_move;
  side_to_move = kept == 'W' ? 'B' : 'W';
  show_side_to_move();
  side_to_move = kept;
}

// Words longer than the move texts hold are cut; the walk still ends after the whole word.
int copy_word(int p, char* word) {
  int length = 0;
  // The index still advances past characters that did not fit, so the next word is looked for
  // behind the whole of this one.
  while (p < line_walk_limit && move_text[p] != ' ') {
    if (length < move_word_size - 1) word[length++] = move_text[p];
    ++p;
  }
  word[length] = '\0';
  return p;
}

int skip_blanks(int p, int limit) {
  while (p < limit && move_text[p] == ' ') ++p;
  return p;
}

void store_comment_entry() {
  copy_cut(long_move, work_line, sizeof(PlayedMove::text) - 1);
  append_played_move();
  comment_step = 'y';
}

// Kept: the mark goes at column 71 of the highlighted row, over any forward mark there.
void write_back_mark() {
  current_line = line_count;
  gfx_set_text_colour(highlight_colour);
  gfx_set_text_cell(highlight_row, back_mark_column);
  gfx_set_text_background(0);
  // Cutting at 8 characters leaves room for "<-ERR" and three digits.
  std::snprintf(message_buffer, sizeof message_buffer, "<-ERR%d", error_code);
  message_buffer[back_mark_length] = '\0';
  gfx_write_text(message_buffer);
  show_diagnostic();
}

void take_back_entry() {
  // From the first take-back on, step_forward plays the stored entries again and splits no new
  // line until they are used up.
  if (redo_mode == 'n') {
    show_side_to_move();
    redo_mode = 'y';
  }
  take_back_move();
  if (comment_step == 'n') {
    side_from_mover();
    show_label_after_take_back();
  }
  if (error_flag == 'y') highlight_colour = error_colour;
  // Taking back Black's move leaves White's move of the same line on the board, so the highlight
  // stays. White's move or a comment gives up the line.
  if (side_to_move == 'W' && comment_step == 'n') return;
  if (current_line > panel_scroll_line || panel_first_line == 0) {
    highlight_up();
  } else {
    scroll_panel_back();
  }
}

}  // namespace

void draw_panel_row(std::int16_t row, std::int16_t line, std::int16_t colour) {
  gfx_set_text_cell(row, panel_column);
  gfx_set_text_colour(colour);
  gfx_set_text_background(0);
  if (line < 0 || line > line_count) {
    gfx_write_chars(blank_row, panel_text_length);
    return;
  }
  copy_game_line(line);
  format_move_line();
  gfx_write_chars(panel_text, panel_text_length);
}

// The next row copies and formats its line over work_line, panel_text and move_text, so this
// one's text is made apart, and only to be drawn.
void draw_panel_row_followed(std::int16_t row, std::int16_t line, std::int16_t colour) {
  // At line_count the next row is past the end and returns blank without touching the buffers, so
  // this row has to fill them itself.
  if (line < 0 || line >= line_count || line >= game_lines_size) {
    draw_panel_row(row, line, colour);
    return;
  }
  gfx_set_text_cell(row, panel_column);
  gfx_set_text_colour(colour);
  gfx_set_text_background(0);
  gfx_write_made_text(panel_text_length,
                      [line](char* out) { format_panel_text(game_lines[line], out); });
}

void split_next_line() {
  comment_step = 'n';
  const auto n = static_cast<std::int16_t>(current_line + 1);
  copy_game_line(n);
  if (n == line_count) {
    at_end = 'y';
    return;
  }
  if (work_line[0] == '*') {
    store_comment_entry();
    return;
  }
  format_move_line();
  // Blanked before the walk, so words of the previous line cannot remain if it finds none.
  std::snprintf(white_move_text, sizeof white_move_text, "%s", "        ");
  std::snprintf(black_move_text, sizeof black_move_text, "%s", "        ");
  // For a move_text of " 1. e2e4 e7e5" the walk passes the number, starts White's word at 4, ends
  // it at 8 and starts Black's at 9.
  int p = skip_blanks(0, word_walk_limit);
  while (p < word_walk_limit && move_text[p] != ' ') ++p;
  p = skip_blanks(p, word_walk_limit);
  p = copy_word(p, white_move_text);
  p = skip_blanks(p, line_walk_limit);
  // No word for Black: from last_move_line on the text becomes "K", while on an earlier line
  // copy_word below leaves it empty.
  if (p == line_walk_limit && n >= last_move_line) {
    std::snprintf(black_move_text, sizeof black_move_text, "%s", "K");
    return;
  }
  copy_word(p, black_move_text);
}

void step_forward() {
  if (current_line == line_count) return;
  // The redo ends when the top entry is the last stored: with played_count 6, at played_top 5 but
  // not at 4.
  if (redo_mode == 'y' && played_top + 1 == played_count) redo_mode = 'n';
  // Black's word was stored when White's move was split off the same line, so Black's step reads
  // nothing new.
  if (side_to_move == 'W' && redo_mode == 'n') split_next_line();
  play_move();
  if (error_flag == 'y') {
    show_forward_error();
    return;
  }
  if (comment_step == 'n') {
    side_from_mover();
    show_side_to_move();
  }
  // The highlight goes to a line with White's move, so after Black's move, when side_to_move is
  // 'W' again, it is already there.
  if (comment_step == 'n' && side_to_move == 'W' && at_end == 'n') return;
  if (current_line < panel_scroll_line || panel_last_line == line_count) {
    highlight_down();
  } else {
    scroll_panel_forward();
  }
}

void step_back() {
  // Once an error is set nothing more is taken back; a further step back just writes the mark
  // again. The flag is tested anew below because the take-back itself can fail.
  if (error_flag == 'n') {
    if (played_top >= 2) {
      take_back_entry();
    } else if (current_line <= 1) {
      error_code = error_back_at_start;  // Kept: without error_flag, so nothing stops
      show_diagnostic();
      reset_side_to_move();
    } else {
      highlight_up();
    }
  }
  if (error_flag == 'y') write_back_mark();
}

void highlight_down() {
  // The old row is repainted plain before the counters move, and the new row's drawing then fills
  // the shared buffers.
  draw_panel_row_followed(highlight_row, current_line, plain_colour);
  ++highlight_row;
  ++current_line;
  draw_panel_row(highlight_row, current_line, highlight_colour);
  if (current_line == line_count) replay_stop = 'y';
}

void highlight_up() {
  if (current_line <= 1) return;
  draw_panel_row(highlight_row, current_line, plain_colour);
  --highlight_row;
  --current_line;
  draw_panel_row(highlight_row, current_line, highlight_colour);
}

void scroll_panel_forward() {
  shift_panel(1);
}

void scroll_panel_back() {
  shift_panel(-1);
}

void reset_side_to_move() {
  side_to_move = 'W';
  comment_step = 'y';
  mover_colour = white_piece_colour;
  show_side_to_move();
}

void show_forward_error() {
  highlight_colour = error_colour;
  draw_panel_row(highlight_row, current_line, plain_colour);
  // side_to_move still names the side whose move failed. White's move stands on the line after the
  // highlight, Black's on the highlighted one.
  if (side_to_move == 'W') {
    ++highlight_row;
    ++current_line;
  }
  copy_game_line(current_line);
  format_move_line();
  std::snprintf(message_buffer, sizeof message_buffer, "<-ERR%d", error_code);
  // The mark's terminator, when it comes within the copy, ends the row early.
  for (int i = 0; i < forward_mark_length; ++i) {
    panel_text[forward_mark_start + i] = message_buffer[i];
    if (message_buffer[i] == '\0') break;
  }
  // Error 12 gives "<-ERR12", which fills all seven places and brings no terminator along, so the
  // row is ended here. Error 7 ends one place earlier.
  panel_text[forward_mark_start + forward_mark_length] = '\0';
  gfx_set_text_cell(highlight_row, panel_column);
  gfx_set_text_colour(error_colour);
  gfx_set_text_background(0);
  gfx_write_text(panel_text);
  current_line = line_count;
  replay_stop = stop_on_error == 'n' ? 'n' : 'Y';
  show_diagnostic();
}

}  // namespace boardvue
