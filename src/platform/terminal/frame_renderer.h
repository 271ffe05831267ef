// The graphics screen drawn into the terminal.
#pragma once

#include <chafa.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/terminal/colours.h"

namespace boardvue::platform::terminal {

class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  // Appends to `out` what brings a terminal of `columns` x `rows` cells, each of the given
  // pixel size (0 when unknown), from the frame shown last to `frame`.
  virtual void render(const Framebuffer& frame, int columns, int rows, int cell_pixel_width,
                      int cell_pixel_height, std::string& out) = 0;
  // The terminal no longer shows what was drawn: the next render repaints everything.
  virtual void forget_screen() = 0;
  // What to send before the screen is left.
  virtual void append_leave(std::string&) {}
  // The terminal rows, from the top, that the last render took; those below are free.
  virtual int rows_drawn() const = 0;
};

// One terminal cell per 8x16 text cell: text cells as their characters, the rest as chafa's
// block, half, quadrant and sextant symbols. Only cells whose pixels changed are drawn again,
// and only cells that then look different are sent. A terminal smaller than 80x30 gets the
// whole screen scaled down and a line asking for more room.
class SymbolRenderer : public FrameRenderer {
 public:
  explicit SymbolRenderer(ColourMode mode);
  ~SymbolRenderer() override;
  SymbolRenderer(const SymbolRenderer&) = delete;
  SymbolRenderer& operator=(const SymbolRenderer&) = delete;

  void render(const Framebuffer& frame, int columns, int rows, int cell_pixel_width,
              int cell_pixel_height, std::string& out) override;
  void forget_screen() override;
  // A scaled screen keeps its last row for the hint.
  int rows_drawn() const override { return scaled_ ? rows_ : text_rows; }

  // What a cell of the terminal shows.
  struct Cell {
    char32_t character = 0;
    Ink fg = no_ink, bg = no_ink;
    bool operator==(const Cell&) const = default;
  };
  // The cell that shows text cell (row, column), both from 0, of the frame.
  Cell cell_for(const Framebuffer& frame, int row, int column);

 private:
  struct Symbol {
    char32_t character;
    std::uint32_t fg, bg;  // 0xRRGGBB
  };
  using CellPixels = std::array<std::uint8_t, cell_width * cell_height / 2>;
  struct PixelsHash {
    std::size_t operator()(const CellPixels& pixels) const;
  };

  void set_layout(int columns, int rows, std::string& out);
  void render_full_size(const Framebuffer& frame, std::string& out);
  void render_scaled(const Framebuffer& frame, std::string& out);
  Cell normalised(char32_t character, Ink fg, Ink bg) const;
  Symbol symbol_for(const Framebuffer& frame, int row, int column);
  void put(int row, int column, const Cell& cell, std::string& out);
  void move_to(int row, int column, std::string& out);
  bool rewrite_gap(int row, int column, std::string& out);

  ColourMode mode_;
  std::unique_ptr<Framebuffer> shown_;
  bool shown_valid_ = false;
  int columns_ = 0, rows_ = 0;
  bool scaled_ = false;
  int canvas_columns_ = 0, canvas_rows_ = 0;
  bool hint_due_ = false;
  std::vector<Cell> screen_;  // what the terminal shows, as far as we know
  Ink current_fg_ = no_ink, current_bg_ = no_ink;
  int cursor_row_ = -1, cursor_column_ = 0;

  ChafaSymbolMap* symbols_ = nullptr;
  ChafaCanvas* cell_canvas_ = nullptr;
  ChafaCanvas* scaled_canvas_ = nullptr;
  std::unordered_map<CellPixels, Symbol, PixelsHash> symbol_cache_;
  std::vector<std::uint8_t> rgb_;
};

// Every pixel of the frame as 8-bit RGB, 3 bytes a pixel.
void frame_to_rgb(const Framebuffer& frame, std::vector<std::uint8_t>& rgb);

}  // namespace boardvue::platform::terminal
