/*
 * Turns the 16-colour frame into the escape sequences that bring a terminal from what it shows to
 * that frame. A render picks one of four paths: compact, scaled down, with a larger board, or cell
 * for cell. Each works out terminal cells and hands them to put, which compares them with screen_
 * and sends the differences. Two memories save the work: shown_ holds the last frame, so that
 * unchanged pixels are not worked out again, and screen_ holds the cells already sent. Both are
 * valid only for one layout, so set_layout has to run before a path draws, and it forgets them
 * when the size or the board changes.
 */
#include "platform/terminal/frame_renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/font.h"
#include "platform/palette.h"
#include "platform/utf8.h"

namespace boardvue::platform::terminal {
namespace {

constexpr char32_t full_block = 0x2588;
constexpr std::size_t symbol_cache_limit = 8192;
constexpr char small_terminal_hint[] =
    "Enlarge the terminal to at least 80x30 to see the screen at full size";

// Rows and columns count from 0 here but from 1 in Framebuffer::cell. The records are compared as
// well as the pixels because cell_for chooses the character from the record: equal pixels with
// another record can give another cell.
bool same_cell_records(const Framebuffer& a, const Framebuffer& b, int row, int column) {
  const TextCell& x = a.cell(row + 1, column + 1);
  const TextCell& y = b.cell(row + 1, column + 1);
  return x.written == y.written && x.character == y.character && x.colour == y.colour;
}

bool same_cell(const Framebuffer& a, const Framebuffer& b, int row, int column) {
  const int left = column * cell_width;
  for (int y = row * cell_height; y < (row + 1) * cell_height; ++y) {
    if (std::memcmp(a.row(y) + left, b.row(y) + left, cell_width) != 0) return false;
  }
  return same_cell_records(a, b, row, column);
}

// Compares whole scan lines first, so that callers can pass over an unchanged text row without
// testing its cells one at a time.
bool same_text_row(const Framebuffer& a, const Framebuffer& b, int row) {
  for (int y = row * cell_height; y < (row + 1) * cell_height; ++y) {
    if (std::memcmp(a.row(y), b.row(y), screen_width) != 0) return false;
  }
  for (int column = 0; column < text_columns; ++column) {
    if (!same_cell_records(a, b, row, column)) return false;
  }
  return true;
}

// One comparison covers the frame because its rows lie one after another. Text records are left
// out: the scaled picture is made from pixels alone.
bool same_pixels(const Framebuffer& a, const Framebuffer& b) {
  return std::memcmp(a.row(0), b.row(0), std::size_t{screen_width} * screen_height) == 0;
}

void append_rgb(std::vector<std::uint8_t>& rgb, std::uint8_t index) {
  const Rgb& colour = vga_palette[index & 15];
  rgb.push_back(colour.r);
  rgb.push_back(colour.g);
  rgb.push_back(colour.b);
}

// The caller owns the canvas and has to unref it; the config can go at once, since the canvas
// keeps what it needs. Colours are always true colour here, whatever the terminal has, and are
// brought to its mode when a cell is read back. The full work factor asks for chafa's most
// thorough symbol search.
ChafaCanvas* new_canvas(int columns, int rows, ChafaSymbolMap* symbols) {
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, columns, rows);
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_symbol_map(config, symbols);
  // The median keeps a cell in the palette's own colours where the mean would blend them.
  chafa_canvas_config_set_color_extractor(config, CHAFA_COLOR_EXTRACTOR_MEDIAN);
  chafa_canvas_config_set_work_factor(config, 1.0f);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  return canvas;
}

// Only symbols the common monospace fonts have; sextants are finer but most fonts lack them.
ChafaSymbolTags symbol_tags() {
  int tags = CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_HALF |
             CHAFA_SYMBOL_TAG_QUAD;
  // Only the exact value 1 adds the sextants. It is read when the renderer is built, so a later
  // change has no effect on it.
  const char* sextants = std::getenv("BOARDVUE_TERMINAL_SEXTANTS");
  if (sextants && std::strcmp(sextants, "1") == 0) tags |= CHAFA_SYMBOL_TAG_SEXTANT;
  return static_cast<ChafaSymbolTags>(tags);
}

// chafa gives -1 for a transparent colour, which becomes black here; other values are already
// packed as 0xRRGGBB.
std::uint32_t chafa_colour(gint colour) {
  return colour < 0 ? 0 : std::uint32_t(colour);
}

}  // namespace

// Three bytes a pixel, row by row without padding, which is the layout chafa is told of with a
// stride of width * 3. Clearing keeps the vector's memory, so a buffer used again for each frame
// is not allocated anew.
void frame_to_rgb(const Framebuffer& frame, std::vector<std::uint8_t>& rgb) {
  rgb.clear();
  rgb.reserve(std::size_t{screen_width} * screen_height * 3);
  for (int y = 0; y < screen_height; ++y) {
    const std::uint8_t* line = frame.row(y);
    for (int x = 0; x < screen_width; ++x) append_rgb(rgb, line[x]);
  }
}

// FNV-1a: each byte is mixed in before the multiplication, so the order of the pixels counts as
// well as their values.
std::size_t SymbolRenderer::PixelsHash::operator()(const CellPixels& pixels) const {
  std::size_t hash = 14695981039346656037ull;
  for (const std::uint8_t byte : pixels) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

// Only the canvas of one cell is made here, as its size never changes. The other two depend on the
// terminal's size and are made in set_layout from the same symbol map, which is why the map is
// kept.
SymbolRenderer::SymbolRenderer(ColourMode mode, BoardStyle style)
    : mode_(mode), style_(style), shown_(std::make_unique<Framebuffer>()) {
  // chafa's worker threads cost far more than they save on canvases this small.
  chafa_set_n_threads(1);
  symbols_ = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(symbols_, symbol_tags());
  cell_canvas_ = new_canvas(1, 1, symbols_);
}

// The board's and the scaled canvas may be null, as a layout makes only those it needs; the other
// two objects exist from the constructor on.
SymbolRenderer::~SymbolRenderer() {
  if (board_canvas_) chafa_canvas_unref(board_canvas_);
  if (scaled_canvas_) chafa_canvas_unref(scaled_canvas_);
  chafa_canvas_unref(cell_canvas_);
  chafa_symbol_map_unref(symbols_);
}

// Makes the next render assume nothing about the terminal: the frame comparison is off, both
// colours count as unknown and so are sent with the next character, and cursor row -1 matches no
// row, which forces an absolute move. The hint falls due again because it is not kept in screen_.
void SymbolRenderer::forget_screen() {
  shown_valid_ = false;
  std::fill(screen_.begin(), screen_.end(), Cell{});
  current_fg_ = current_bg_ = no_ink;
  cursor_row_ = -1;
  hint_due_ = scaled_;
}

void SymbolRenderer::render(const Framebuffer& frame, int columns, int rows, int, int,
                            std::string& out) {
  // The paths below rely on canvases and buffers of the current size, so this comes before the
  // choice between them.
  if (columns != columns_ || rows != rows_) set_layout(columns, rows, out);
  if (compact_.columns) {
    render_compact(frame, out);
  } else if (scaled_) {
    render_scaled(frame, out);
  } else if (large_) {
    render_large(frame, out);
  } else {
    render_full_size(frame, out);
  }
  *shown_ = frame;
  // Set only after drawing, with the frame saved just above: the paths compare the new frame with
  // the previous one, and would find no change if it were replaced sooner.
  shown_valid_ = true;
}

// Settles which path draws, empties the terminal and makes the canvases the path needs. The size
// is held to at least 1x1 so that the buffers and divisions below have something to work on.
void SymbolRenderer::set_layout(int columns, int rows, std::string& out) {
  columns_ = std::max(columns, 1);
  rows_ = std::max(rows, 1);
  cells_ = layout_for(columns_, rows_);
  scaled_ = cells_.rows_per_square == 0;
  // The compact layout is tried only when 80x30 does not fit and the board is usable. Its columns
  // stay 0 when it does not apply, which serves as the flag the other code tests.
  compact_ = scaled_ && usable(board_) ? compact_layout_for(columns_, rows_) : CompactLayout{};
  if (compact_.columns) scaled_ = false;
  // Glyphs style takes this path even at 80x30, since its board is drawn from square pictures
  // there too. Blocks style needs it only once the squares have grown; before that the cell for
  // cell path does.
  large_ = !scaled_ && !compact_.columns && usable(board_) &&
           (style_ == BoardStyle::glyphs || cells_.rows_per_square > base_rows_per_square);
  screen_.assign(std::size_t(columns_) * rows_, Cell{});
  forget_screen();
  // Colours are reset before the screen is erased, because many terminals fill the erased cells
  // with the current background.
  out += "\x1b[0m\x1b[2J";
  if (board_canvas_) chafa_canvas_unref(board_canvas_);
  board_canvas_ = nullptr;
  // An empty cache tells place_board_blocks to draw each square again, as the old cells were made
  // for another square size.
  board_blocks_.clear();
  if (large_ && style_ == BoardStyle::blocks) {
    board_canvas_ = new_canvas(cells_.columns_per_square(), cells_.rows_per_square, symbols_);
  }
  if (!scaled_) return;
  // The picture keeps its shape; the last line holds the hint.
  const double scale = std::min(double(columns_) / text_columns, double(rows_ - 1) / text_rows);
  // The smaller ratio wins. A 40x25 terminal gives min(40/80, 24/30) = 0.5, so a picture of 40x15
  // cells. With a single row the scale is 0: there are no canvas rows, no canvas is made, and only
  // the hint is shown.
  canvas_columns_ = std::max(1, int(text_columns * scale));
  canvas_rows_ = std::max(0, int(text_rows * scale));
  if (scaled_canvas_) chafa_canvas_unref(scaled_canvas_);
  scaled_canvas_ = canvas_rows_ > 0 ? new_canvas(canvas_columns_, canvas_rows_, symbols_) : nullptr;
}

// Text cells and terminal cells match one to one. The row test, then the cell test, spare cell_for
// its look at the pixels; put still drops a cell that comes out as it was.
void SymbolRenderer::render_full_size(const Framebuffer& frame, std::string& out) {
  for (int row = 0; row < text_rows; ++row) {
    if (shown_valid_ && same_text_row(frame, *shown_, row)) continue;
    for (int column = 0; column < text_columns; ++column) {
      if (shown_valid_ && same_cell(frame, *shown_, row, column)) continue;
      put(row, column, cell_for(frame, row, column), out);
    }
  }
}

void SymbolRenderer::set_board_layout(const BoardLayout& layout) {
  board_ = layout;
  // No terminal size is 0, so the next render goes through set_layout, which asks anew whether the
  // board is usable.
  columns_ = rows_ = 0;  // laid out anew at the next render
}

// Builds the whole enlarged screen in wanted_ each time and leaves it to put to send the changes.
// With 4 rows a square it is 80 + 8 * 2 * 1 = 96 columns by 30 + 8 = 38 rows. The labels have to
// come last, as place_board first fills the board's area with the backdrop.
void SymbolRenderer::render_large(const Framebuffer& frame, std::string& out) {
  refresh_frame_cells(frame);
  wanted_.assign(std::size_t(cells_.columns()) * cells_.rows(), Cell{});
  place_outside_board_area(wanted_);
  place_board(frame, wanted_);
  place_board_labels(frame, wanted_);
  for (int row = 0; row < cells_.rows(); ++row) {
    for (int column = 0; column < cells_.columns(); ++column) {
      put(row, column, wanted_[std::size_t(row) * cells_.columns() + column], out);
    }
  }
}

// Keeps the cells of the frame at its own 80x30 from one render to the next and works out only
// those that changed. This holds because shown_ is the frame the kept cells came from; a new
// layout clears shown_valid_, so all are then made afresh.
void SymbolRenderer::refresh_frame_cells(const Framebuffer& frame) {
  frame_cells_.resize(std::size_t(text_rows) * text_columns);
  for (int row = 0; row < text_rows; ++row) {
    if (shown_valid_ && same_text_row(frame, *shown_, row)) continue;
    for (int column = 0; column < text_columns; ++column) {
      if (shown_valid_ && same_cell(frame, *shown_, row, column)) continue;
      frame_cells_[std::size_t(row) * text_columns + column] = cell_for(frame, row, column);
    }
  }
}

// The panel at the right and the band at the bottom keep their cells, moved by what the board
// grew; the gaps the move opens repeat the cells beside them.
void SymbolRenderer::place_outside_board_area(std::vector<Cell>& wanted) const {
  const int area_columns = board_.area_width / cell_width;
  const int area_rows = board_.area_height / cell_height;
  const int extra_columns = cells_.extra_columns(), extra_rows = cells_.extra_rows();
  const auto at = [&](int row, int column) -> Cell& {
    return wanted[std::size_t(row) * cells_.columns() + column];
  };
  const auto frame_cell = [&](int row, int column) {
    return frame_cells_[std::size_t(row) * text_columns + column];
  };
  for (int row = 0; row < text_rows; ++row) {
    const bool below = row >= area_rows;
    for (int column = 0; column < text_columns; ++column) {
      const bool right = column >= area_columns;
      // The board's own area is left to place_board. A cell under and to the right of it moves
      // both ways, one that is only under it moves down, one that is only beside it moves right.
      if (!below && !right) continue;
      at(below ? row + extra_rows : row, right ? column + extra_columns : column) =
          frame_cell(row, column);
      // The band's last cell under the board is repeated up to where its right part now starts:
      // with 16 extra columns, 16 copies follow it. The panel's last row beside the board is
      // repeated downwards in the same way.
      if (below && column == area_columns - 1) {
        for (int gap = 1; gap <= extra_columns; ++gap) {
          at(row + extra_rows, column + gap) = frame_cell(row, column);
        }
      }
      if (right && row == area_rows - 1) {
        for (int gap = 1; gap <= extra_rows; ++gap) {
          at(row + gap, column + extra_columns) = frame_cell(row, column);
        }
      }
    }
  }
}

void SymbolRenderer::place_board(const Framebuffer& frame, std::vector<Cell>& wanted) {
  const int area_columns = board_.area_width / cell_width + cells_.extra_columns();
  const int area_rows = board_.area_height / cell_height + cells_.extra_rows();
  // The pixel in the frame's top left corner gives the colour for the margin and the strips that
  // hold the labels.
  const Ink backdrop = ink_for_vga(mode_, frame.row(0)[0]);
  for (int row = 0; row < area_rows; ++row) {
    for (int column = 0; column < area_columns; ++column) {
      wanted[std::size_t(row) * cells_.columns() + column] = Cell{U' ', backdrop, backdrop};
    }
  }
  if (style_ == BoardStyle::blocks) {
    place_board_blocks(frame, wanted);
    return;
  }
  const int height = cells_.rows_per_square, width = cells_.columns_per_square();
  for (int rank_row = 0; rank_row < board_files; ++rank_row) {
    for (int file = 0; file < board_files; ++file) {
      const int top = board_margin + rank_row * height, left = board_margin + file * width;
      // A piece is a speck as one symbol in a square of many cells; its own pixels read.
      if (height * width > 1) {
        square_picture(frame, board_.left + file * board_.square,
                       board_.top + rank_row * board_.square, board_.square, height, width,
                       picture_);
        for (int row = 0; row < height; ++row) {
          for (int column = 0; column < width; ++column) {
            const PictureCell& cell = picture_[std::size_t(row) * width + column];
            // Cells are brought to one form here as in the other paths, so that put does not
            // resend a cell that only differs in how it is written.
            wanted[std::size_t(top + row) * cells_.columns() + left + column] = normalised(
                cell.character, ink_for_vga(mode_, cell.fg), ink_for_vga(mode_, cell.bg));
          }
        }
        continue;
      }
      const SquareContents square = read_square(frame, board_, file, rank_row);
      const Ink shade = ink_for_vga(mode_, square.shade);
      for (int row = top; row < top + height; ++row) {
        for (int column = left; column < left + width; ++column) {
          wanted[std::size_t(row) * cells_.columns() + column] = Cell{U' ', shade, shade};
        }
      }
      if (square.piece < 0) continue;
      const char32_t symbol = piece_symbol(board_.pieces[std::size_t(square.piece)].letter);
      wanted[std::size_t(top + height / 2) * cells_.columns() + left + width / 2] =
          normalised(symbol, ink_for_vga(mode_, square.colour), shade);
    }
  }
}

// chafa draws each square's pixels into its cells, anew only when they changed.
void SymbolRenderer::place_board_blocks(const Framebuffer& frame, std::vector<Cell>& wanted) {
  const int width = cells_.columns_per_square(), height = cells_.rows_per_square;
  const int columns = board_files * width;
  // Has to be settled before the resize below, after which the cache is never empty. Old blocks
  // are of use only when the last frame is known and the layout has not changed since.
  const bool all = !shown_valid_ || board_blocks_.empty();
  board_blocks_.resize(std::size_t(columns) * board_files * height);
  for (int rank_row = 0; rank_row < board_files; ++rank_row) {
    for (int file = 0; file < board_files; ++file) {
      const int left = board_.left + file * board_.square;
      const int top = board_.top + rank_row * board_.square;
      bool changed = all;
      // Stops at the first line of the square that differs from the last frame.
      for (int y = top; y < top + board_.square && !changed; ++y) {
        changed = std::memcmp(frame.row(y) + left, shown_->row(y) + left,
                              std::size_t(board_.square)) != 0;
      }
      if (!changed) continue;
      // Sampled to chafa's own 8x8 pixels a cell, so that its scaler blends no colours.
      const int pixels_wide = width * 8, pixels_high = height * 8;
      rgb_.clear();
      for (int y = 0; y < pixels_high; ++y) {
        const std::uint8_t* line = frame.row(top + y * board_.square / pixels_high);
        for (int x = 0; x < pixels_wide; ++x) {
          append_rgb(rgb_, line[left + x * board_.square / pixels_wide]);
        }
      }
      chafa_canvas_draw_all_pixels(board_canvas_, CHAFA_PIXEL_RGB8, rgb_.data(), pixels_wide,
                                   pixels_high, pixels_wide * 3);
      for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
          board_blocks_[std::size_t(rank_row * height + row) * columns + file * width + column] =
              canvas_cell(board_canvas_, row, column);
        }
      }
    }
  }
  // The whole board is copied, unchanged squares included, because place_board has just
  // overwritten the area with the backdrop.
  for (int row = 0; row < board_files * height; ++row) {
    for (int column = 0; column < columns; ++column) {
      wanted[std::size_t(row + board_margin) * cells_.columns() + column + board_margin] =
          board_blocks_[std::size_t(row) * columns + column];
    }
  }
}

// The ranks' digits and the files' letters, next to their squares.
void SymbolRenderer::place_board_labels(const Framebuffer& frame, std::vector<Cell>& wanted) {
  const int area_columns = board_.area_width / cell_width;
  const int area_rows = board_.area_height / cell_height;
  for (int row = 0; row < area_rows; ++row) {
    for (int column = 0; column < area_columns; ++column) {
      // Framebuffer::cell counts from 1 and frame_cells_ from 0. Only written cells are labels;
      // other pixels of the area belong to the board's picture.
      if (!frame.cell(row + 1, column + 1).written) continue;
      const Cell& cell = frame_cells_[std::size_t(row) * text_columns + column];
      // A blank would wipe out a cell of the enlarged board and show nothing for it.
      if (cell.character == U' ') continue;
      const int placed_at = placed_row(board_, cells_, row);
      const int placed_in = placed_column(board_, cells_, column);
      if (placed_at >= cells_.rows() || placed_in >= cells_.columns()) continue;
      wanted[std::size_t(placed_at) * cells_.columns() + placed_in] = cell;
    }
  }
}

// chafa takes the column before the row. Its colours are true colour, so they are matched to the
// terminal's mode here.
SymbolRenderer::Cell SymbolRenderer::canvas_cell(ChafaCanvas* canvas, int row, int column) const {
  gint fg = 0, bg = 0;
  chafa_canvas_get_colors_at(canvas, column, row, &fg, &bg);
  return normalised(chafa_canvas_get_char_at(canvas, column, row),
                    ink_for_rgb(mode_, chafa_colour(fg)), ink_for_rgb(mode_, chafa_colour(bg)));
}

void SymbolRenderer::render_scaled(const Framebuffer& frame, std::string& out) {
  // Any changed pixel redraws the whole picture, as one terminal cell covers parts of several text
  // cells; put then sends only the cells that came out different.
  if (scaled_canvas_ && !(shown_valid_ && same_pixels(frame, *shown_))) {
    frame_to_rgb(frame, rgb_);
    chafa_canvas_draw_all_pixels(scaled_canvas_, CHAFA_PIXEL_RGB8, rgb_.data(), screen_width,
                                 screen_height, screen_width * 3);
    for (int row = 0; row < canvas_rows_; ++row) {
      for (int column = 0; column < canvas_columns_; ++column) {
        const Cell cell = canvas_cell(scaled_canvas_, row, column);
        put(row, column, cell, out);
      }
    }
  }
  // The hint is written once after each new layout or forgotten screen, past put and screen_. It
  // can stay because the picture has at most rows_ - 1 rows and so does not reach this line.
  if (hint_due_) {
    hint_due_ = false;
    move_to(rows_ - 1, 0, out);
    out += "\x1b[0m";
    // The reset leaves the terminal in its default colours, which no Ink stands for, so the next
    // cell has to name both of its own.
    current_fg_ = current_bg_ = no_ink;
    // Cut one short of the width, so that the cursor does not come to the edge and wrap or scroll.
    out.append(small_terminal_hint,
               std::min<std::size_t>(sizeof small_terminal_hint - 1, std::size_t(columns_ - 1)));
    cursor_row_ = -1;
  }
}

// Tries the cheapest and most exact reading first: the recorded character, if the pixels bear it
// out, then a plain coloured blank, and only then the symbol chafa finds nearest. A character that
// has been drawn over fails the first test and goes on to the others.
SymbolRenderer::Cell SymbolRenderer::cell_for(const Framebuffer& frame, int row, int column) {
  const int left = column * cell_width, top = row * cell_height;
  const TextCell& text = frame.cell(row + 1, column + 1);
  if (text.written) {
    // A text cell shows as its character only while its pixels are still that glyph.
    const unsigned char* glyph = font_glyphs[text.character];
    // -1 until the first pixel outside the glyph's strokes sets it; from then on the other such
    // pixels have to match.
    int background = -1;
    bool ink_seen = false, is_glyph = true;
    for (int y = 0; y < cell_height && is_glyph; ++y) {
      const std::uint8_t* line = frame.row(top + y) + left;
      for (int x = 0; x < cell_width; ++x) {
        // The highest bit of a glyph's row is its leftmost pixel: at x = 3 the mask is 0x80 >> 3 =
        // 0x10.
        if (glyph[y] & (0x80 >> x)) {
          ink_seen = true;
          if (line[x] != text.colour) is_glyph = false;
        } else if (background < 0) {
          background = line[x];
        } else if (line[x] != background) {
          is_glyph = false;
        }
      }
    }
    if (is_glyph) {
      // A glyph that fills its cell shows no background, so colour 0 stands for it; normalised
      // drops it again if the character is the full block.
      if (background < 0) background = 0;
      const char32_t code = cp437_shown(text.character);
      return normalised(ink_seen ? code : U' ', ink_for_vga(mode_, text.colour),
                        ink_for_vga(mode_, background));
    }
  }
  const std::uint8_t first = frame.row(top)[left];
  bool uniform = true;
  for (int y = top; y < top + cell_height && uniform; ++y) {
    const std::uint8_t* line = frame.row(y) + left;
    for (int x = 0; x < cell_width; ++x) uniform = uniform && line[x] == first;
  }
  if (uniform) return normalised(U' ', ink_for_vga(mode_, first), ink_for_vga(mode_, first));
  const Symbol symbol = symbol_for(frame, row, column);
  return normalised(symbol.character, ink_for_rgb(mode_, symbol.fg), ink_for_rgb(mode_, symbol.bg));
}

// Gives cells that look alike one form, since put compares them field by field. A full block
// becomes a blank on its own colour, and a blank, or a character in its background's colour, takes
// the background for both inks. Blanks are also ASCII, which lets rewrite_gap send them.
SymbolRenderer::Cell SymbolRenderer::normalised(char32_t character, Ink fg, Ink bg) const {
  if (character == full_block) return Cell{U' ', fg, fg};
  if (character == U' ' || fg == bg) return Cell{U' ', bg, bg};
  return Cell{character, fg, bg};
}

SymbolRenderer::Symbol SymbolRenderer::symbol_for(const Framebuffer& frame, int row, int column) {
  const int left = column * cell_width, top = row * cell_height;
  CellPixels key{};
  for (int y = 0; y < cell_height; ++y) {
    const std::uint8_t* line = frame.row(top + y) + left;
    for (int x = 0; x < cell_width; x += 2) {
      // Two pixels share a byte, the left one in the high half: colours 1 and 15 give 0x1F. The
      // key holds the full cell, so a match means equal pixels, not just an equal hash.
      key[(y * cell_width + x) / 2] = std::uint8_t((line[x] & 15) << 4 | (line[x + 1] & 15));
    }
  }
  if (const auto found = symbol_cache_.find(key); found != symbol_cache_.end()) {
    return found->second;
  }
  rgb_.clear();
  for (int y = 0; y < cell_height; ++y) {
    const std::uint8_t* line = frame.row(top + y) + left;
    for (int x = 0; x < cell_width; ++x) append_rgb(rgb_, line[x]);
  }
  chafa_canvas_draw_all_pixels(cell_canvas_, CHAFA_PIXEL_RGB8, rgb_.data(), cell_width, cell_height,
                               cell_width * 3);
  gint fg = 0, bg = 0;
  chafa_canvas_get_colors_at(cell_canvas_, 0, 0, &fg, &bg);
  // The cache keeps chafa's true colours; cell_for turns them into the terminal's inks on each
  // use.
  const Symbol symbol{chafa_canvas_get_char_at(cell_canvas_, 0, 0), chafa_colour(fg),
                      chafa_colour(bg)};
  // A full cache is emptied at once rather than entry by entry, which bounds its memory and costs
  // only drawing those symbols again.
  if (symbol_cache_.size() >= symbol_cache_limit) symbol_cache_.clear();
  symbol_cache_.emplace(key, symbol);
  return symbol;
}

void SymbolRenderer::put(int row, int column, const Cell& cell, std::string& out) {
  // Layouts can be larger than a terminal in part; a cell outside it would otherwise index past
  // its row in screen_.
  if (row >= rows_ || column >= columns_) return;
  Cell& shown = screen_[std::size_t(row) * columns_ + column];
  if (shown == cell) return;
  shown = cell;
  // The move comes before the colours change, because rewrite_gap may send earlier cells again and
  // judges them by the colours now in force.
  move_to(row, column, out);
  // A blank shows no foreground, so it neither sends one nor changes the remembered one. Words in
  // one colour thus need no new sequence after each space.
  const bool new_fg = cell.character != U' ' && cell.fg != current_fg_;
  const bool new_bg = cell.bg != current_bg_;
  if (new_fg || new_bg) {
    out += "\x1b[";
    if (new_fg) append_sgr_colour(out, mode_, cell.fg, false);
    if (new_fg && new_bg) out += ';';
    if (new_bg) append_sgr_colour(out, mode_, cell.bg, true);
    out += 'm';
    if (new_fg) current_fg_ = cell.fg;
    current_bg_ = cell.bg;
  }
  append_utf8(out, cell.character);
  // At the right edge the cursor waits to wrap; where it is then is not worth guessing.
  if (++cursor_column_ >= columns_) cursor_row_ = -1;
}

// Uses the shortest way to the cell that the known position allows: nothing, a short gap sent
// again, a step to the right, or an absolute move. Rows and columns in the absolute sequence count
// from 1. An unknown cursor has row -1 and so takes the absolute move.
void SymbolRenderer::move_to(int row, int column, std::string& out) {
  if (row == cursor_row_ && column == cursor_column_) return;
  char sequence[32];
  if (row == cursor_row_ && column > cursor_column_ && column - cursor_column_ <= 4) {
    if (rewrite_gap(row, column, out)) return;
    std::snprintf(sequence, sizeof sequence, "\x1b[%dC", column - cursor_column_);
  } else {
    std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row + 1, column + 1);
  }
  out += sequence;
  cursor_row_ = row;
  cursor_column_ = column;
}

// A short gap of cells that need no new colours is cheaper sent again than jumped over.
bool SymbolRenderer::rewrite_gap(int row, int column, std::string& out) {
  std::string gap;
  for (int c = cursor_column_; c < column; ++c) {
    const Cell& cell = screen_[std::size_t(row) * columns_ + c];
    const bool same_colours =
        cell.bg == current_bg_ && (cell.character == U' ' || cell.fg == current_fg_);
    // Only ASCII is sent again, one byte a cell, so the length of the gap is also its cost. A
    // blank needs just the right background.
    if (!same_colours || cell.character >= 0x80) return false;
    gap += static_cast<char>(cell.character);
  }
  // A step to the right takes 4 bytes, ESC [ n C, so a gap pays only up to 3. From column 10 to 12
  // the two cells cost 2 bytes instead of 4.
  if (gap.size() > 3) return false;
  out += gap;
  cursor_column_ = column;
  return true;
}

}  // namespace boardvue::platform::terminal
