// The graphics operations the program draws with, over the platform's framebuffer.
#pragma once

#include <cstdint>

#include "platform/framebuffer.h"

namespace boardvue {

using FillMask = platform::FillMask;

// The fill masks the program paints with.
extern const FillMask speckle_mask;  // the board's squares and the backdrop
extern const FillMask panel_mask;    // the bottom band
extern const FillMask solid_mask;    // every pixel

// The pen, the fill and the text cell the next operations use.
struct GfxState {
  std::uint8_t colour = 15;
  FillMask mask = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  std::uint16_t line_style = 0xFFFF;
  std::int16_t x = 0, y = 0;
  std::int16_t text_row = 1, text_column = 1;
  std::uint8_t text_colour = 15, text_background = 0;
};

// 0 when the 640x480 16-colour mode cannot be set.
int gfx_enter_graphics();
void gfx_leave_graphics();
void gfx_clear_screen();
void gfx_set_colour(std::int16_t colour);
void gfx_set_fill_mask(const FillMask& mask);
void gfx_fill_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void gfx_set_line_style(std::uint16_t style);
void gfx_move(std::int16_t x, std::int16_t y);
void gfx_line(std::int16_t x, std::int16_t y);
void gfx_set_text_cell(std::int16_t row, std::int16_t column);
void gfx_set_text_colour(std::int16_t colour);
void gfx_set_text_background(std::int16_t colour);
void gfx_write_text(const char* text);

// Tools that replay games without showing them switch drawing off; everything else behaves
// as before. On at the start.
void gfx_set_drawing(bool on);
bool gfx_drawing();
// The settings in force, for a tool that puts the replay back where it was.
GfxState& gfx_state();

}  // namespace boardvue
