// The game pane as the window draws it beside the PC screen: the game's text in a proportional
// font, the marked run in a box and kept in view, a picture made again only when it changes.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/game_pane.h"

namespace boardvue::platform {

inline constexpr char pane_font_file[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class PaneView {
 public:
  // Without the font, usable() is false and the pane never shows.
  explicit PaneView(const char* font_file = pane_font_file);
  ~PaneView();
  PaneView(const PaneView&) = delete;
  PaneView& operator=(const PaneView&) = delete;

  bool usable() const { return font_ != nullptr; }
  // A pane with something to show, in a font that opened.
  bool has_text() const { return usable() && pane_ && !pane_->empty(); }
  const GamePane* pane() const { return pane_.get(); }

  void set_pane(std::shared_ptr<const GamePane> pane);
  void set_step(int step);
  int step() const { return step_; }
  // Where the pane lies, in output pixels, and the pixel size of its text.
  void place(const SDL_Rect& area, int font_size);
  // By the wheel: the view stays where it is put until the step or the layout changes.
  void scroll(int lines);

  // What the pane shows changed; for the window's redraw.
  std::uint64_t version() const { return version_; }
  int first_line();
  int rows();
  // The run under the output pixel; -1 for none.
  int run_at(int x, int y);
  // The box drawn behind the run's first piece in view, in output pixels; empty when no piece
  // of it is in view.
  SDL_Rect box_of(int run);

  // The pane's pixels, ARGB8888, the size of its area; null without a pane placed.
  const SDL_Surface* picture();
  void draw(SDL_Renderer* renderer);
  // Before the renderer goes, or after it lost what it held.
  void forget_texture();

 private:
  struct Metrics {
    int padding = 0, line_height = 0, text_width = 0, fen_height = 0;
  };

  void lay_out();
  void follow_marked();
  int marked_run() const;
  int rows_in_view() const;
  SDL_Rect piece_box(int line, const PanePiece& piece) const;
  void paint();

  TTF_Font* font_ = nullptr;
  TTF_Font* small_font_ = nullptr;  // the FEN's
  std::shared_ptr<const GamePane> pane_;
  int step_ = 0;
  SDL_Rect area_{0, 0, 0, 0};
  int font_size_ = 0;
  Metrics metrics_;

  std::vector<PaneLine> lines_;
  bool laid_out_ = false;
  bool follow_ = true;  // bring the marked run into view at the next look
  int first_ = 0;

  std::uint64_t version_ = 1;
  std::uint64_t painted_ = 0;  // the version the picture shows
  SDL_Surface* picture_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::uint64_t uploaded_ = 0;  // the version the texture shows
};

}  // namespace boardvue::platform
