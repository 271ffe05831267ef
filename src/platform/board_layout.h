// Where the program's chessboard lies on the graphics screen and what its pieces look like,
// for displays that draw the board in a form of their own.
#pragma once

#include <array>
#include <cstdint>

namespace boardvue::platform {

inline constexpr int piece_shape_rows = 40;  // of 32 pixels: two words, bit 15 leftmost

struct PieceShape {
  char letter = 0;  // K, Q, R, B, N or P
  // Every pixel of the piece, and those of its body; the rest is its outline.
  const std::uint16_t (*silhouette)[2] = nullptr;
  const std::uint16_t (*body)[2] = nullptr;
};

struct BoardLayout {
  int left = 0, top = 0;              // the top-left square's first pixel
  int square = 0;                     // pixels a side; 0 when no board is known
  int piece_left = 0, piece_top = 0;  // a piece's shape within its square
  // The board with its labels fills the screen's corner up to here (pixels); the rest lies to
  // its right and below it.
  int area_width = 0, area_height = 0;
  std::array<PieceShape, 6> pieces{};
};

}  // namespace boardvue::platform
