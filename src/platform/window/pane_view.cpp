/*
 * Lays out a game's text in wrapped lines, paints the visible ones with the current step's run
 * marked and its FEN below, and shows the picture through a texture. Setters only record changes;
 * the layout is made when a query or a drawing next needs it, by way of follow_marked, which also
 * brings the marked run into view. version_ counts visible changes, painted_ is the version in the
 * surface and uploaded_ the one in the texture, so each stage is redone only when it lags behind.
 */
#include "platform/window/pane_view.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/palette.h"

namespace boardvue::platform {
namespace {

// Palette colours per PaneStyle, bright on the dark pane as the PC's text was.
constexpr std::array<std::uint8_t, 10> style_colours = {
    14,  // players
    7,   // header
    7,   // number
    15,  // move
    13,  // nag
    3,   // clock
    10,  // eval
    11,  // comment
    9,   // variation
    14,  // result
};
constexpr std::uint8_t background_colour = 0;
constexpr std::uint8_t rule_colour = 8;
constexpr std::uint8_t marked_colour = 1;
constexpr std::uint8_t fen_colour = 8;

SDL_Color sdl_colour(std::uint8_t index) {
  const Rgb& c = vga_palette[index & 0x0F];
  return SDL_Color{c.r, c.g, c.b, 255};
}

Uint32 surface_colour(const SDL_Surface* surface, std::uint8_t index) {
  const Rgb& c = vga_palette[index & 0x0F];
  return SDL_MapRGB(surface->format, c.r, c.g, c.b);
}

int text_width(TTF_Font* font, std::string_view text) {
  if (text.empty()) return 0;
  // SDL_ttf wants a terminated string, which a view into a run's text is not. A failed measurement
  // counts as no width.
  const std::string copy(text);
  int width = 0;
  return TTF_SizeUTF8(font, copy.c_str(), &width, nullptr) == 0 ? width : 0;
}

void blit_text(TTF_Font* font, std::string_view text, std::uint8_t colour, SDL_Surface* onto, int x,
               int y) {
  if (text.empty()) return;
  const std::string copy(text);
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, copy.c_str(), sdl_colour(colour));
  if (!glyphs) return;
  SDL_Rect at{x, y, 0, 0};
  SDL_BlitSurface(glyphs, nullptr, onto, &at);
  SDL_FreeSurface(glyphs);
}

}  // namespace

PaneView::PaneView(const char* font_file) {
  if (TTF_Init() != 0) return;
  font_ = TTF_OpenFont(font_file, 16);
  small_font_ = font_ ? TTF_OpenFont(font_file, 12) : nullptr;
  // Both fonts or neither: with the small one missing, the large one is given up too, so code that
  // finds one can use the other.
  if (!small_font_ && font_) {
    TTF_CloseFont(font_);
    font_ = nullptr;
  }
}

PaneView::~PaneView() {
  forget_texture();
  if (picture_) SDL_FreeSurface(picture_);
  // The fonts have to be closed while SDL_ttf is still running, so before TTF_Quit.
  if (small_font_) TTF_CloseFont(small_font_);
  if (font_) TTF_CloseFont(font_);
  if (TTF_WasInit()) TTF_Quit();
}

void PaneView::set_pane(std::shared_ptr<const GamePane> pane) {
  pane_ = std::move(pane);
  step_ = 0;
  first_ = 0;
  // The new layout also sets follow_, so the mark of step 0 is brought into view without asking
  // for it here.
  laid_out_ = false;
  ++version_;
}

void PaneView::set_step(int step) {
  // Setting the same step again must not set follow_, or it would undo the user's scrolling.
  if (step == step_) return;
  step_ = step;
  follow_ = true;
  ++version_;
}

void PaneView::place(const SDL_Rect& area, int font_size) {
  // Line breaks do not depend on the position, so a mere move keeps the layout and the scroll
  // position.
  if (area.w == area_.w && area.h == area_.h && font_size == font_size_) {
    if (area.x != area_.x || area.y != area_.y) ++version_;
    area_ = area;
    return;
  }
  area_ = area;
  font_size_ = font_size;
  laid_out_ = false;
  ++version_;
}

void PaneView::scroll(int lines) {
  // Settles any pending follow first; left for later, it could override this scroll. With 40 lines
  // and 10 rows in view, first_ then stays within 0 to 30.
  follow_marked();
  const int before = first_;
  first_ =
      std::clamp(first_ + lines, 0, std::max(0, static_cast<int>(lines_.size()) - rows_in_view()));
  if (first_ != before) ++version_;
}

int PaneView::first_line() {
  follow_marked();
  return first_;
}

int PaneView::rows() {
  lay_out();
  return rows_in_view();
}

// Gives 0 before the first layout and at least 1 after it, however low the pane. A height of 400
// with padding 10, FEN height 20 and lines of 18 leaves 360, so 20 rows.
int PaneView::rows_in_view() const {
  if (metrics_.line_height <= 0) return 0;
  const int room = area_.h - 2 * metrics_.padding - metrics_.fen_height;
  return std::max(1, room / metrics_.line_height);
}

int PaneView::marked_run() const {
  if (!pane_ || step_ < 0 || step_ >= static_cast<int>(pane_->marked.size())) return -1;
  return pane_->marked[static_cast<std::size_t>(step_)];
}

void PaneView::lay_out() {
  // Without text or width the layout stays pending, and is tried again on the next call.
  if (laid_out_ || !has_text() || area_.w <= 0) return;
  laid_out_ = true;
  TTF_SetFontSize(font_, font_size_);
  metrics_.padding = std::max(4, font_size_ * 2 / 3);
  metrics_.line_height = std::max(1, TTF_FontLineSkip(font_));
  metrics_.text_width = std::max(1, area_.w - 2 * metrics_.padding);
  // The FEN smaller than the text, and smaller still where the widest would not fit.
  int fen_size = std::max(9, font_size_ * 3 / 4);
  TTF_SetFontSize(small_font_, fen_size);
  int widest = 0;
  // The widest FEN of all steps decides, so the size does not change from one step to the next.
  for (const std::string& fen : pane_->fen) widest = std::max(widest, text_width(small_font_, fen));
  if (widest > metrics_.text_width) {
    // Size 12 with a widest FEN of 400 and room for 300 becomes 9. The floor of 8 may still leave
    // it too wide, so paint measures again.
    fen_size = std::max(8, fen_size * metrics_.text_width / widest);
    TTF_SetFontSize(small_font_, fen_size);
  }
  metrics_.fen_height = TTF_FontLineSkip(small_font_) + metrics_.padding / 2;
  // The callback measures with font_ at its present size, which is why that size is set first.
  lines_ = lay_out_pane(*pane_, metrics_.text_width, 2 * font_size_,
                        [this](std::string_view text) { return text_width(font_, text); });
  follow_ = true;
}

void PaneView::follow_marked() {
  lay_out();
  const int total = static_cast<int>(lines_.size());
  const int before = first_;
  if (follow_)
    first_ = scroll_to_show(first_, line_of_run(lines_, marked_run()), rows_in_view(), total);
  // Needed without a follow as well: a new layout or height may have fewer lines to scroll
  // through.
  first_ = std::clamp(first_, 0, std::max(0, total - rows_in_view()));
  follow_ = false;
  // Raised here, a scroll made by following is seen by picture, which compares versions only after
  // this call.
  if (first_ != before) ++version_;
}

// In the pane's own coordinates; callers add area_ for the window's. With padding 10 the margin is
// 3, so a piece at 50, 40 wide, gets a box from 57, 46 wide.
SDL_Rect PaneView::piece_box(int line, const PanePiece& piece) const {
  const int margin = std::max(2, metrics_.padding / 3);
  return SDL_Rect{metrics_.padding + piece.x - margin,
                  metrics_.padding + (line - first_) * metrics_.line_height,
                  piece.width + 2 * margin, metrics_.line_height};
}

int PaneView::run_at(int x, int y) {
  if (!has_text()) return -1;
  follow_marked();
  const int local_y = y - area_.y - metrics_.padding;
  // A negative local_y is turned away before the division, which would round -5 / 18 to row 0. A
  // pane without width also leaves here, before an unset line height could be divided by.
  if (x < area_.x || x >= area_.x + area_.w || local_y < 0) return -1;
  const int row = local_y / metrics_.line_height;
  if (row >= rows_in_view()) return -1;
  // Qualified because the member of the same name hides the free function.
  return platform::run_at(lines_, first_ + row, x - area_.x - metrics_.padding);
}

// A run wrapped over several lines gives the box of its first visible piece; one scrolled out of
// view gives an empty rectangle.
SDL_Rect PaneView::box_of(int run) {
  if (!has_text()) return {};
  follow_marked();
  const int last = std::min(static_cast<int>(lines_.size()), first_ + rows_in_view());
  for (int line = first_; line < last; ++line) {
    for (const PanePiece& piece : lines_[static_cast<std::size_t>(line)].pieces) {
      if (piece.run != run) continue;
      SDL_Rect box = piece_box(line, piece);
      box.x += area_.x;
      box.y += area_.y;
      return box;
    }
  }
  return {};
}

// The surface stays the view's own: a later call may repaint it, or free it once the size has
// changed.
const SDL_Surface* PaneView::picture() {
  if (!has_text() || area_.w <= 0 || area_.h <= 0) return nullptr;
  follow_marked();
  if (picture_ && (picture_->w != area_.w || picture_->h != area_.h)) {
    SDL_FreeSurface(picture_);
    picture_ = nullptr;
  }
  if (!picture_) {
    picture_ = SDL_CreateRGBSurfaceWithFormat(0, area_.w, area_.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!picture_) return nullptr;
    // set_pane has raised version_ above 0 by now, so the new surface is sure to be painted.
    painted_ = 0;
  }
  if (painted_ != version_) paint();
  return picture_;
}

void PaneView::paint() {
  painted_ = version_;
  SDL_FillRect(picture_, nullptr, surface_colour(picture_, background_colour));
  const SDL_Rect rule{0, 0, 1, area_.h};
  SDL_FillRect(picture_, &rule, surface_colour(picture_, rule_colour));
  const int marked = marked_run();
  const int last = std::min(static_cast<int>(lines_.size()), first_ + rows_in_view());
  // All mark boxes go down before any text: they reach past their piece by the margin and would
  // otherwise cover the edge of text already drawn beside them.
  for (int line = first_; line < last; ++line) {
    for (const PanePiece& piece : lines_[static_cast<std::size_t>(line)].pieces) {
      if (piece.run != marked) continue;
      const SDL_Rect box = piece_box(line, piece);
      SDL_FillRect(picture_, &box, surface_colour(picture_, marked_colour));
    }
  }
  for (int line = first_; line < last; ++line) {
    for (const PanePiece& piece : lines_[static_cast<std::size_t>(line)].pieces) {
      const PaneRun& run = pane_->runs[static_cast<std::size_t>(piece.run)];
      const std::string_view text =
          std::string_view(run.text).substr(piece.begin, piece.end - piece.begin);
      blit_text(font_, text, style_colours[static_cast<std::size_t>(run.style)], picture_,
                metrics_.padding + piece.x,
                metrics_.padding + (line - first_) * metrics_.line_height);
    }
  }
  // The position under the text, where it fits the pane's width.
  if (step_ >= 0 && step_ < static_cast<int>(pane_->fen.size())) {
    const std::string& fen = pane_->fen[static_cast<std::size_t>(step_)];
    if (text_width(small_font_, fen) <= metrics_.text_width) {
      blit_text(small_font_, fen, fen_colour, picture_, metrics_.padding,
                area_.h - metrics_.padding / 2 - TTF_FontLineSkip(small_font_));
    }
  }
}

void PaneView::draw(SDL_Renderer* renderer) {
  const SDL_Surface* pixels = picture();
  if (!pixels) return;
  int w = 0;
  int h = 0;
  // A texture that can no longer be queried or has another size is made anew.
  if (texture_ && (SDL_QueryTexture(texture_, nullptr, nullptr, &w, &h) != 0 || w != pixels->w ||
                   h != pixels->h)) {
    forget_texture();
  }
  if (!texture_) {
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 pixels->w, pixels->h);
    if (!texture_) return;
    uploaded_ = 0;
  }
  if (uploaded_ != painted_) {
    SDL_UpdateTexture(texture_, nullptr, pixels->pixels, pixels->pitch);
    uploaded_ = painted_;
  }
  SDL_RenderCopy(renderer, texture_, nullptr, &area_);
}

// A texture belongs to its renderer, so this has to be called before that renderer is destroyed;
// the next draw makes and fills another.
void PaneView::forget_texture() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  uploaded_ = 0;
}

}  // namespace boardvue::platform
