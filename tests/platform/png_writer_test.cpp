// The snapshots (16 colours, 4 bits a pixel) and the web page's atlas (a 17th colour shown
// through) are both written here; each is read back by libpng's own reader.
#include "platform/png_writer.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/palette.h"

namespace boardvue::platform {
namespace {

struct Decoded {
  int bit_depth = 0;
  bool has_transparency = false;
  std::vector<std::uint8_t> rgba;
};

// The bit depth is taken from the raw bytes because the conversion to RGBA hides it: 8 bytes of
// signature, 4 of chunk length, 4 of chunk type, 4 of width and 4 of height put it at offset 24. A
// string too short for that makes at() throw, so the caller rules out an empty one first.
Decoded decode(const std::string& png) {
  Decoded d;
  d.bit_depth = static_cast<unsigned char>(png.at(24));  // IHDR's bit depth
  d.has_transparency = png.find("tRNS") != std::string::npos;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return d;
  // Set before the size is asked for, since PNG_IMAGE_SIZE counts by the format: at 4 bytes a
  // pixel, 5 by 4 pixels take 80.
  image.format = PNG_FORMAT_RGBA;
  d.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr)) d.rgba.clear();
  return d;
}

// An index past the palette's end is expected as black. A negative transparent equals no pixel, so
// the whole picture stays opaque.
std::vector<std::uint8_t> expected_rgba(const std::vector<std::uint8_t>& pixels, int transparent) {
  std::vector<std::uint8_t> out;
  for (const std::uint8_t p : pixels) {
    const Rgb c = p < vga_palette.size() ? vga_palette[p] : Rgb{0, 0, 0};
    out.insert(out.end(), {c.r, c.g, c.b, static_cast<std::uint8_t>(p == transparent ? 0 : 255)});
  }
  return out;
}

TEST(IndexedPng, ReadsBackAsItsPixelsInTheVgaColours) {
  // 16 indices over an odd width, so that a row's last byte holds one pixel at 4 bits.
  std::vector<std::uint8_t> every_colour(5 * 4);
  // 7 and 16 share no factor, so the first 16 pixels take each index once and the last four repeat
  // 0, 7, 14 and 5.
  for (std::size_t i = 0; i < every_colour.size(); ++i) every_colour[i] = (i * 7) % 16;
  std::vector<std::uint8_t> with_holes = every_colour;
  for (std::size_t i = 0; i < with_holes.size(); i += 3) with_holes[i] = 16;
  const struct {
    const char* what;
    const std::vector<std::uint8_t>& pixels;
    PngForm form;
  } cases[] = {
      {"the snapshot's form", every_colour, {.bit_depth = 4, .compression = 1, .colours = 16}},
      {"one byte a pixel", every_colour, {.bit_depth = 8, .compression = 6, .colours = 16}},
      {"the atlas's form, a colour shown through",
       with_holes,
       {.bit_depth = 8, .compression = 6, .colours = 17, .transparent = 16}},
  };
  for (const auto& c : cases) {
    std::string why;
    const std::string png = indexed_png({c.pixels.data(), 5, 4}, c.form, why);
    ASSERT_FALSE(png.empty()) << c.what << ": " << why;
    const Decoded d = decode(png);
    EXPECT_EQ(d.bit_depth, c.form.bit_depth) << c.what;
    EXPECT_EQ(d.has_transparency, c.form.transparent >= 0) << c.what;
    EXPECT_EQ(d.rgba, expected_rgba(c.pixels, c.form.transparent)) << c.what;
  }
}

TEST(IndexedPng, SaysWhyWhenLibpngRefusesTheForm) {
  const std::vector<std::uint8_t> pixels(4, 1);
  std::string why;
  // PNG has no depth of 3 bits. The reason starts out empty, so any text in it comes from this
  // call.
  EXPECT_EQ(indexed_png({pixels.data(), 2, 2}, {.bit_depth = 3}, why), "");
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace boardvue::platform
