// The graphics screen as sixel or kitty images made here: scaled by a whole number, each pixel
// in its palette colour, no smoothing; a step sends only the part that changed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/terminal/frame_renderer.h"
#include "platform/terminal/terminal_query.h"

namespace boardvue::platform::terminal {

// A part of the scaled screen, in terminal pixels: pixel (x, y) shows the frame's pixel
// (x / scale, y / scale). Right and bottom are not part of it.
struct ImageArea {
  int left = 0, top = 0, right = 0, bottom = 0;
  int scale = 1;
};

// The area as a sixel image in the 16 palette colours, drawn at the cursor.
void append_sixel(const Framebuffer& frame, const ImageArea& area, std::string& out);
// The area as a kitty image (zlib-compressed RGB), drawn at the cursor, which stays.
void append_kitty(const Framebuffer& frame, const ImageArea& area, std::string& out);

class ImageRenderer : public FrameRenderer {
 public:
  explicit ImageRenderer(GraphicsMode mode);  // sixel or kitty

  void render(const Framebuffer& frame, int columns, int rows, int cell_pixel_width,
              int cell_pixel_height, std::string& out) override;
  void forget_screen() override { shown_valid_ = false; }
  void append_leave(std::string& out) override;
  int rows_drawn() const override { return rows_drawn_; }
  int columns_drawn() const override { return columns_drawn_; }

  // The whole number the screen is scaled by, as large as fits (at least 1).
  static int scale_for(int columns, int rows, int cell_pixel_width, int cell_pixel_height);

 private:
  void set_layout(int columns, int rows, int cell_pixel_width, int cell_pixel_height,
                  std::string& out);
  void send(const Framebuffer& frame, const ImageArea& area, std::string& out);

  GraphicsMode mode_;
  int layout_[4] = {0, 0, 0, 0};  // columns, rows, cell width, cell height
  int scale_ = 1, rows_drawn_ = 0, columns_drawn_ = 0;
  int kitty_images_ = 0;  // shown now, each kept by the terminal
  std::unique_ptr<Framebuffer> shown_;
  bool shown_valid_ = false;
};

}  // namespace boardvue::platform::terminal
