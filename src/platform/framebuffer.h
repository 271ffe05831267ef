// The PC's 640x480 16-colour screen, one palette index per pixel.
#pragma once

#include <array>
#include <cstdint>

namespace boardvue::platform {

inline constexpr int screen_width = 640;
inline constexpr int screen_height = 480;
inline constexpr int cell_width = 8;
inline constexpr int cell_height = 16;
inline constexpr int text_rows = screen_height / cell_height;   // 30
inline constexpr int text_columns = screen_width / cell_width;  // 80

using FillMask = std::array<std::uint8_t, 8>;

// What the graphics text output last put into a cell (for snapshots and text displays).
struct TextCell {
  unsigned char character = ' ';
  std::uint8_t colour = 0;
  bool written = false;
};

class Framebuffer {
 public:
  Framebuffer() { clear(); }

  void clear();
  // Both corners inclusive, clipped to the screen; the mask tiles from the screen origin.
  void fill_rect(int x1, int y1, int x2, int y2, std::uint8_t colour, const FillMask& mask);
  // Bit 15 of the style lands on x1, then repeats every 16 pixels.
  void hline(int x1, int x2, int y, std::uint8_t colour, std::uint16_t style);
  // Opaque 8x16 cell; row and column count from 1.
  void put_char(int row, int column, unsigned char character, std::uint8_t colour,
                std::uint8_t background);

  std::uint8_t pixel(int x, int y) const { return pixels_[y * screen_width + x]; }
  const std::uint8_t* row(int y) const { return &pixels_[y * screen_width]; }
  const TextCell& cell(int row, int column) const {
    return cells_[(row - 1) * text_columns + column - 1];
  }

  // Bumped on every change, so a display can tell whether a frame needs presenting.
  std::uint64_t version() const { return version_; }

 private:
  void changed() {
    blank_ = false;
    ++version_;
  }

  std::array<std::uint8_t, screen_width * screen_height> pixels_{};
  std::array<TextCell, text_rows * text_columns> cells_{};
  std::uint64_t version_ = 0;
  bool blank_ = false;  // every pixel and cell as clear() leaves them
};

Framebuffer& framebuffer();

}  // namespace boardvue::platform
