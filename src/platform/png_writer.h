// Pictures of palette indices as PNG files in the PC's colours.
#pragma once

#include <cstdint>
#include <string>

namespace boardvue::platform {

// A palette index a pixel, a byte each, row after row.
struct IndexedPicture {
  const std::uint8_t* pixels = nullptr;
  int width = 0, height = 0;
};

struct PngForm {
  int bit_depth = 8;     // 4 packs two pixels a byte, for 16 colours at most
  int compression = 6;   // deflate's level
  int colours = 16;      // palette entries: the VGA's 16, black past them
  int transparent = -1;  // the entry a viewer shows through; -1 for none
};

// The picture as an indexed PNG, with no gamma or colour profile: a viewer takes the colours
// as they are. Empty when it cannot be encoded, and then `why` says why.
std::string indexed_png(const IndexedPicture& picture, const PngForm& form, std::string& why);

}  // namespace boardvue::platform
