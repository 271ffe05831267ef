/*
 * Paints the replay screen in layers, later fills covering parts of earlier ones: black ground,
 * speckled board, lower band and side panel, then the text, and the emblem last. draw_screen also
 * resets the panel's first line and the replay cursor, and sets up the start position when the
 * game brought none, so it has to run before the pieces are drawn or a step is taken. Colours and
 * masks are shared drawing state that later calls inherit. board_layout describes the same
 * geometry to the display.
 */
#include "replay/screen.h"

#include <cstdio>

#include "display/gfx.h"
#include "display/pieces.h"
#include "gamefile/loader.h"
#include "platform/pc_screen.h"
#include "position/board.h"
#include "position/decoder.h"
#include "replay/stepping.h"

namespace boardvue {

namespace {

// The program's initials, black on the yellow plate.
constexpr const char* emblem_art[emblem_rows] = {
    "...#########.......###.....###..",  // 0
    "...###....###......###.....###..",  // 1
    "...###....###......###.....###..",  // 2
    "...###...###........###...###...",  // 3
    "...########.........###...###...",  // 4
    "...###....###........###.###....",  // 5
    "...###.....###.......###.###....",  // 6
    "...###.....###........#####.....",  // 7
    "...###....###.........#####.....",  // 8
    "...#########...........###......",  // 9
};
static_assert(art_is_well_formed(emblem_art, ".#"));

// Wraps the array because a function cannot return a bare one; pack_emblem can then build it at
// compile time.
struct EmblemWords {
  std::uint16_t rows[emblem_rows][2];
};

constexpr EmblemWords pack_emblem() {
  EmblemWords words{};
  pack_art(emblem_art, "#", words.rows);
  return words;
}

constexpr EmblemWords emblem_words = pack_emblem();

using platform::band_top;
using platform::board_left;
using platform::board_top;
using platform::panel_left;
using platform::square_size;
// board_layout hands over the glyph rows without a row count, so both sides must agree on the
// height.
static_assert(glyph_rows == platform::piece_shape_rows);

using platform::panel_bottom_row;
using platform::panel_top_row;

void write_at(std::int16_t row, std::int16_t column, const char* text) {
  gfx_set_text_cell(row, column);
  gfx_write_text(text);
}

// A label of the screen, whose length is known without looking for its end.
template <std::size_t N>
void write_label_at(std::int16_t row, std::int16_t column, const char (&label)[N]) {
  gfx_set_text_cell(row, column);
  gfx_write_chars(label, N - 1);
}

void draw_opening_panel_row(std::int16_t row) {
  const auto i = static_cast<std::int16_t>(row - panel_top_row);
  const std::int16_t colour = row == panel_top_row ? highlight_colour : 15;
  if (row < panel_bottom_row) {
    draw_panel_row_followed(row, i, colour);
  } else {
    draw_panel_row(row, i, colour);
  }
  // Ends at the last line on show: with line_count 2 it stops at 2, and in a game longer than the
  // panel at the bottom row's index.
  if (i <= line_count) panel_last_line = i;
}

}  // namespace

const std::uint16_t (&emblem_bitmap)[emblem_rows][2] = emblem_words.rows;

platform::BoardLayout board_layout() {
  platform::BoardLayout layout;
  layout.left = board_left;
  layout.top = board_top;
  layout.square = square_size;
  // Measured from the board's corner, not the screen's; glyph_lift is subtracted below just as
  // draw_piece_at does, so both place a piece at the same height.
  layout.piece_left = board_origin_x - board_left;
  layout.piece_top = board_origin_y - glyph_lift - board_top;
  layout.area_width = panel_left;
  layout.area_height = band_top;
  for (std::size_t k = 0; k < layout.pieces.size(); ++k) {
    const GlyphPair& pair = glyph_table[k];
    layout.pieces[k] = {pair.piece, pair.silhouette->rows, pair.body->rows};
  }
  return layout;
}

void draw_screen() {
  gfx_set_colour(0);
  gfx_fill_rect(0, 0, 680, 500);
  gfx_set_colour(8);
  gfx_set_fill_mask(speckle_mask);
  // All 64 squares get the dark colour first, 8 times 50 pixels from 5 to 405; draw_board_pattern
  // then covers the light ones.
  gfx_fill_rect(5, 5, 405, 405);
  gfx_set_colour(12);
  gfx_set_fill_mask(panel_mask);
  gfx_fill_rect(0, band_top, panel_left, platform::screen_height);
  gfx_set_colour(9);
  gfx_set_fill_mask(solid_mask);
  gfx_fill_rect(panel_left, 0, platform::screen_width, platform::screen_height);
  // Tops 5, 105, 205 and 305: four calls of two ranks each.
  for (std::int16_t top = 5; top <= 305; top = static_cast<std::int16_t>(top + 100)) {
    draw_board_pattern(5, top);
  }

  gfx_set_text_colour(2);
  gfx_set_text_background(0);
  write_label_at(platform::header_row, platform::label_column, "  M O V E S   ");
  // The title's length is known only at run time, so it goes through write_at and not the
  // fixed-length label writer.
  write_at(platform::title_row, platform::title_column, game_title);

  panel_first_line = 0;
  current_line = 0;
  highlight_row = panel_top_row;
  for (std::int16_t row = panel_top_row; row <= panel_bottom_row; ++row)
    draw_opening_panel_row(row);

  gfx_set_text_colour(2);
  gfx_set_text_background(0);
  write_label_at(platform::side_label_row, platform::label_column,
                 " Whoes Move? ");  // Kept: the label as the program always showed it
  show_side_to_move();
  gfx_set_text_colour(2);
  gfx_set_text_background(0);
  write_label_at(platform::last_label_row, platform::label_column, " Last Move ");
  write_label_at(platform::last_move_row, platform::last_move_column, "           ");

  gfx_set_text_background(0);
  static constexpr char rank_digits[] = "87654321";
  for (int k = 0; k < 8; ++k) {
    const char digit[2] = {rank_digits[k], '\0'};
    // Digit 8 lands on text row 3 and digit 1 on row 24, three rows to a rank. The terminator in
    // the array is what makes N - 1 come to one character.
    write_label_at(static_cast<std::int16_t>(3 + 3 * k), 53, digit);
  }
  // The letters stand 7, 6, 6, 7, 6, 6 and 7 columns apart, so the spaces inside this text carry
  // the alignment with the files.
  write_label_at(27, 4, "A      B     C     D      E     F     G      H");

  // Any other value means that setup records have been read, and the start position would
  // overwrite what they placed.
  if (setup_state == 'n') place_start_position();
  draw_emblem();
}

// Two ranks at a time: the light squares of the upper rank start at the left edge, those of the
// lower rank one square in.
void draw_board_pattern(std::int16_t left, std::int16_t top) {
  gfx_set_colour(10);
  for (int k = 0; k < 4; ++k) {
    // With left at 5 the squares start at 5, 105, 205 and 305; those of the second loop start at
    // 55, 155, 255 and 355, the last ending at the board's edge, 405.
    const auto x = static_cast<std::int16_t>(left + 100 * k);
    gfx_set_fill_mask(speckle_mask);
    gfx_fill_rect(x, top, static_cast<std::int16_t>(x + 50), static_cast<std::int16_t>(top + 50));
  }
  for (int k = 0; k < 4; ++k) {
    const auto x = static_cast<std::int16_t>(left + 50 + 100 * k);
    gfx_set_fill_mask(speckle_mask);
    gfx_fill_rect(x, static_cast<std::int16_t>(top + 50), static_cast<std::int16_t>(x + 50),
                  static_cast<std::int16_t>(top + 100));
  }
}

void show_side_to_move() {
  gfx_set_text_colour(15);
  gfx_set_text_background(0);
  // Both labels must stay equally long: the new one then covers the old one completely, and the
  // conditional keeps its array type, from which write_label_at deduces the length.
  write_label_at(platform::side_row, platform::label_column,
                 side_to_move == 'W' ? " WHITEs Move " : " BLACKs Move ");
}

// Keeps the fill mask draw_screen left (the speckle), so the plate is speckled too.
void draw_emblem() {
  gfx_set_colour(0);
  gfx_fill_rect(575, 460, 635, 475);
  gfx_set_colour(14);
  gfx_fill_rect(575, 460, 635, 475);
  gfx_set_colour(4);
  gfx_fill_rect(613, 463, 632, 472);
  gfx_set_colour(0);
  // Two 16-bit words a row make 32 columns, 579 to 610, which end short of the block starting at
  // 613.
  gfx_draw_rows(579, 463, emblem_bitmap, emblem_rows);
  gfx_set_line_style(0xFFFF);
}

}  // namespace boardvue
