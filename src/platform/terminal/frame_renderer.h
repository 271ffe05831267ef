// The graphics screen drawn into the terminal.
#pragma once

#include <chafa.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/board_layout.h"
#include "platform/framebuffer.h"
#include "platform/terminal/board_cells.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/compact_layout.h"
#include "platform/terminal/square_picture.h"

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
  // The terminal columns, from the left, that the last render took; those right of them are
  // free.
  virtual int columns_drawn() const = 0;
  // Where the board is on the screen; the next render repaints everything.
  virtual void set_board_layout(const BoardLayout&) {}
};

// How a symbol renderer shows the board: as block symbols like the rest of the picture, or
// square by square in the quadrant blocks every font has, each piece its chess symbol where a
// square has one cell only.
enum class BoardStyle { blocks, glyphs };

// One terminal cell per 8x16 text cell: text cells as their characters, the rest as chafa's
// block, half and quadrant symbols (sextants when asked for). Only cells whose pixels changed are
// drawn again, and only cells that then look different are sent. Once the board's layout is
// known, a terminal smaller than 80x30 but of at least 60x20 gets the compact layout; a smaller
// one, or one before the board is known, the whole screen scaled down and a line asking for
// more room. A larger terminal, once the board's layout is known, gives the board whole cells
// per square, as many as fit, with the rest of the screen beside and under it one cell per text
// cell; the glyph style draws the board that way at 80x30 too.
class SymbolRenderer : public FrameRenderer {
 public:
  explicit SymbolRenderer(ColourMode mode, BoardStyle style = BoardStyle::blocks);
  ~SymbolRenderer() override;
  SymbolRenderer(const SymbolRenderer&) = delete;
  SymbolRenderer& operator=(const SymbolRenderer&) = delete;

  void render(const Framebuffer& frame, int columns, int rows, int cell_pixel_width,
              int cell_pixel_height, std::string& out) override;
  void forget_screen() override;
  // A scaled screen keeps its last row for the hint.
  int rows_drawn() const override {
    return compact_.rows ? compact_.rows : scaled_ ? rows_ : large_ ? cells_.rows() : text_rows;
  }
  int columns_drawn() const override {
    if (compact_.columns) return compact_.columns;
    return scaled_ ? columns_ : std::min(columns_, large_ ? cells_.columns() : text_columns);
  }
  void set_board_layout(const BoardLayout& layout) override;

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
  void render_large(const Framebuffer& frame, std::string& out);
  void render_compact(const Framebuffer& frame, std::string& out);
  void refresh_frame_cells(const Framebuffer& frame);
  void place_outside_board_area(std::vector<Cell>& wanted) const;
  void place_board(const Framebuffer& frame, std::vector<Cell>& wanted);
  void place_board_blocks(const Framebuffer& frame, std::vector<Cell>& wanted);
  void place_board_labels(const Framebuffer& frame, std::vector<Cell>& wanted);
  Cell normalised(char32_t character, Ink fg, Ink bg) const;
  // What chafa put into a cell of `canvas`.
  Cell canvas_cell(ChafaCanvas* canvas, int row, int column) const;
  Symbol symbol_for(const Framebuffer& frame, int row, int column);
  void put(int row, int column, const Cell& cell, std::string& out);
  void move_to(int row, int column, std::string& out);
  bool rewrite_gap(int row, int column, std::string& out);

  ColourMode mode_;
  BoardStyle style_;
  BoardLayout board_;
  CellLayout cells_;
  bool large_ = false;
  CompactLayout compact_;          // columns 0 unless the terminal takes it
  std::vector<Cell> frame_cells_;  // cell_for of every text cell of the frame shown last
  std::vector<Cell> wanted_;
  std::vector<Cell> board_blocks_;
  std::vector<PictureCell> picture_;
  ChafaCanvas* board_canvas_ = nullptr;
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
