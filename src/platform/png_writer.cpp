/*
 * Encodes a picture of palette indices as a PNG held in a string. indexed_png hands the work to
 * encode, which sets up libpng, writes header and palette, then the rows, in the order libpng
 * needs. Compressed bytes reach the string through append_to, and an error leaves by png_failed,
 * which jumps back into encode.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <vector>

#include "platform/palette.h"

namespace boardvue::platform {
namespace {

void append_to(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

// libpng's error, kept for the message, in place of its own on standard error.
void png_failed(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void set_palette(png_structp png, png_infop info, const PngForm& form) {
  std::vector<png_color> colours(static_cast<std::size_t>(form.colours), png_color{0, 0, 0});
  // Stops at the shorter of the two, so entries past the VGA palette stay black.
  for (std::size_t i = 0; i < colours.size() && i < vga_palette.size(); ++i) {
    colours[i] = {vga_palette[i].r, vga_palette[i].g, vga_palette[i].b};
  }
  png_set_PLTE(png, info, colours.data(), form.colours);
  if (form.transparent < 0) return;
  // Alpha runs only up to the transparent entry, since a viewer takes later ones as opaque: entry
  // 2 gives 255, 255, 0.
  std::vector<png_byte> alpha(static_cast<std::size_t>(form.transparent) + 1, 255);
  alpha.back() = 0;
  png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
}

void write_rows(png_structp png, const IndexedPicture& picture, int bit_depth) {
  const auto width = static_cast<std::size_t>(picture.width);
  // Rounded up for an odd width: 5 pixels take 3 bytes.
  std::vector<png_byte> packed(bit_depth == 4 ? (width + 1) / 2 : 0);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = picture.pixels + static_cast<std::size_t>(y) * width;
    if (bit_depth != 4) {
      png_write_row(png, row);
      continue;
    }
    for (std::size_t x = 0; x < width; ++x) {
      const auto nibble = static_cast<png_byte>(row[x] & 0x0F);
      // The left pixel goes in the high half, so indices 3 and 10 give 0x3A. Its plain assignment
      // also clears what the row before left in the byte.
      packed[x / 2] = x % 2 == 0 ? static_cast<png_byte>(nibble << 4)
                                 : static_cast<png_byte>(packed[x / 2] | nibble);
    }
    png_write_row(png, packed.data());
  }
}

bool encode(std::string& out, const IndexedPicture& picture, const PngForm& form,
            std::string& why) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, png_failed, nullptr);
  if (!png) {
    why = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // An error in a later libpng call returns here with setjmp nonzero, so both structs are freed on
  // that path too.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, append_to, nullptr);
  png_set_compression_level(png, form.compression);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), form.bit_depth, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  set_palette(png, info, form);
  png_write_info(png, info);
  write_rows(png, picture, form.bit_depth);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string indexed_png(const IndexedPicture& picture, const PngForm& form, std::string& why) {
  std::string out;
  if (encode(out, picture, form, why)) return out;
  // A failed png_create_info_struct sets no message of its own.
  if (why.empty()) why = "the PNG encoder failed";
  return "";
}

}  // namespace boardvue::platform
