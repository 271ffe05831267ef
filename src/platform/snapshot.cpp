#include "platform/snapshot.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <memory>

#include "platform/files.h"
#include "platform/palette.h"
#include "platform/utf8.h"

namespace boardvue::platform {
namespace {

void append_to(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

// A snapshot file written whole or not at all: a run stopped halfway leaves no cut file.
bool write_whole(const std::string& path, const std::string& bytes) {
  ReplacingFile file;
  return file.open(path) && file.write(bytes.data(), bytes.size()) && file.commit();
}

// libpng's error, kept for the message, in place of its own on standard error.
void png_failed(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

bool encode_png(std::string& out, const Framebuffer& screen, std::string& why) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, png_failed, nullptr);
  if (!png) {
    why = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, append_to, nullptr);
  // Speed matters more than a few bytes here: one frame per key in a scripted run.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, screen_width, screen_height, 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, 16> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {vga_palette[i].r, vga_palette[i].g, vga_palette[i].b};
  }
  png_set_PLTE(png, info, colours.data(), colours.size());
  png_write_info(png, info);
  std::array<png_byte, screen_width / 2> packed;
  for (int y = 0; y < screen_height; ++y) {
    const std::uint8_t* row = screen.row(y);
    for (int x = 0; x < screen_width; x += 2) {
      packed[x / 2] = static_cast<png_byte>(((row[x] & 0x0F) << 4) | (row[x + 1] & 0x0F));
    }
    png_write_row(png, packed.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string png_bytes(const Framebuffer& screen, std::string* why) {
  std::string bytes, problem;
  if (encode_png(bytes, screen, problem)) return bytes;
  if (why != nullptr) *why = problem.empty() ? "the PNG encoder failed" : problem;
  return "";
}

bool write_png(const Framebuffer& screen, const std::string& path) {
  const std::string bytes = png_bytes(screen);
  return !bytes.empty() && write_whole(path, bytes);
}

std::string text_dump(const Framebuffer& screen) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text_rows * text_columns * 2 + 2 * text_rows + 1);
  for (int row = 1; row <= text_rows; ++row) {
    for (int column = 1; column <= text_columns; ++column) {
      const TextCell& cell = screen.cell(row, column);
      if (cell.written) {
        append_cp437(out, cell.character);
      } else {
        out += ' ';
      }
    }
    out += '\n';
  }
  out += '\n';
  for (int row = 1; row <= text_rows; ++row) {
    for (int column = 1; column <= text_columns; ++column) {
      const TextCell& cell = screen.cell(row, column);
      out += cell.written ? hex[cell.colour & 0x0F] : '.';
    }
    out += '\n';
  }
  return out;
}

bool write_text_dump(const Framebuffer& screen, const std::string& path) {
  return write_whole(path, text_dump(screen));
}

}  // namespace boardvue::platform
