/*
 * Turns a frame into sixel or kitty escape sequences, sending again only what differs from the
 * frame sent before. ImageRenderer::render first settles the layout, on which the scale and the
 * cursor positions rest, then gathers areas in frame pixels: groups of touching changed cells, or
 * the whole screen. Each area is scaled to terminal pixels, moved out to a cell corner and given
 * to send, which places the cursor and appends the image. The copy in shown_ and its flag
 * shown_valid_ decide between a partial and a whole picture.
 */
#include "platform/terminal/image_output.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/palette.h"

namespace boardvue::platform::terminal {
namespace {

constexpr int colours = 16;
// A multiple of 4, so that each chunk but the last holds whole base64 groups, as the kitty
// protocol asks; it also allows no more than 4096 bytes a chunk.
constexpr std::size_t kitty_chunk = 4096;
// Past this many images on the screen the next frame is sent whole and the rest dropped, so
// that the terminal does not keep every step.
constexpr int kitty_image_limit = 256;

void append_number(std::string& out, int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", number);
  out += text;
}

// One colour's run of `count` equal sixels.
void append_run(std::string& out, char sixel, int count) {
  // The repeat form takes at least three bytes, so it saves nothing up to a run of 3: "!4~" is
  // shorter than "~~~~", while "!3~" is as long as "~~~".
  if (count > 3) {
    out += '!';
    append_number(out, count);
    out += sixel;
  } else {
    out.append(std::size_t(count), sixel);
  }
}

void append_sixel_palette(std::string& out) {
  for (int i = 0; i < colours; ++i) {
    const Rgb& c = vga_palette[i];
    char entry[32];
    // Sixel colours are percentages, and adding 127 rounds to the nearest: 170 gives 17127 / 255 =
    // 67, where plain division would give 66.
    std::snprintf(entry, sizeof entry, "#%d;2;%d;%d;%d", i, (c.r * 100 + 127) / 255,
                  (c.g * 100 + 127) / 255, (c.b * 100 + 127) / 255);
    out += entry;
  }
}

// One band of six pixel rows: each colour it uses, as a line of sixels over the others.
void append_sixel_band(const Framebuffer& frame, const ImageArea& area, int top,
                       std::vector<std::array<std::uint8_t, colours>>& bits, std::string& out) {
  const int width = area.right - area.left;
  bits.assign(std::size_t(width), {});
  std::uint32_t used = 0;
  for (int dy = 0; dy < 6 && top + dy < area.bottom; ++dy) {
    const std::uint8_t* line = frame.row((top + dy) / area.scale);
    for (int x = 0; x < width; ++x) {
      const int colour = line[(area.left + x) / area.scale] & 15;
      bits[std::size_t(x)][colour] |= std::uint8_t(1 << dy);
      used |= 1u << colour;
    }
  }
  bool first = true;
  for (int colour = 0; colour < colours; ++colour) {
    if (!(used & (1u << colour))) continue;
    // '$' goes back to the left edge of the same band, so the next colour is laid over the ones
    // before; its 0 bits leave them alone.
    if (!first) out += '$';
    first = false;
    out += '#';
    append_number(out, colour);
    int run = 0;
    char previous = 0;
    for (int x = 0; x < width; ++x) {
      // Bit 0 is the top row, and 63 shifts the six bits into printable characters: none set gives
      // '?', the top two 63 + 3 = 'B', all six '~'.
      const char sixel = char(63 + bits[std::size_t(x)][colour]);
      if (run > 0 && sixel != previous) {
        append_run(out, previous, run);
        run = 0;
      }
      previous = sixel;
      ++run;
    }
    // Blank sixels at the end of a line change nothing.
    if (previous != 63) append_run(out, previous, run);
  }
  out += '-';
}

void append_base64(std::string& out, const std::uint8_t* data, std::size_t size) {
  static constexpr char digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < size; i += 3) {
    const std::uint32_t group = std::uint32_t(data[i]) << 16 |
                                (i + 1 < size ? std::uint32_t(data[i + 1]) << 8 : 0) |
                                (i + 2 < size ? data[i + 2] : 0);
    out += digits[group >> 18 & 63];
    out += digits[group >> 12 & 63];
    out += i + 1 < size ? digits[group >> 6 & 63] : '=';
    out += i + 2 < size ? digits[group & 63] : '=';
  }
}

bool same_pixels(const Framebuffer& a, const Framebuffer& b) {
  // Compares the whole screen in one go, which needs the framebuffer to keep its rows one after
  // another without gaps, a byte a pixel.
  return std::memcmp(a.row(0), b.row(0), std::size_t{screen_width} * screen_height) == 0;
}

bool same_cell(const Framebuffer& a, const Framebuffer& b, int row, int column) {
  const int left = column * cell_width;
  for (int y = row * cell_height; y < (row + 1) * cell_height; ++y) {
    if (std::memcmp(a.row(y) + left, b.row(y) + left, cell_width) != 0) return false;
  }
  return true;
}

// The text cells, in frame pixels, of each group of changed cells that touch; one area for
// them all when there are many.
std::vector<ImageArea> changed_areas(const Framebuffer& frame, const Framebuffer& shown) {
  constexpr std::size_t most_areas = 16;
  std::array<std::uint8_t, text_rows * text_columns> changed{};
  for (int row = 0; row < text_rows; ++row) {
    for (int column = 0; column < text_columns; ++column) {
      changed[row * text_columns + column] = !same_cell(frame, shown, row, column);
    }
  }
  std::vector<ImageArea> areas;
  std::vector<int> stack;
  for (int start = 0; start < text_rows * text_columns; ++start) {
    if (!changed[start]) continue;
    // An inside-out box, so the first cell's min and max set all four sides.
    ImageArea area{text_columns, text_rows, 0, 0};
    // Cells are unmarked as they are pushed, not as they are popped, so that each one enters the
    // stack once.
    changed[start] = 0;
    stack.assign(1, start);
    while (!stack.empty()) {
      const int cell = stack.back();
      stack.pop_back();
      const int row = cell / text_columns, column = cell % text_columns;
      area.left = std::min(area.left, column);
      area.right = std::max(area.right, column + 1);
      area.top = std::min(area.top, row);
      area.bottom = std::max(area.bottom, row + 1);
      for (int r = std::max(0, row - 1); r <= std::min(text_rows - 1, row + 1); ++r) {
        for (int c = std::max(0, column - 1); c <= std::min(text_columns - 1, column + 1); ++c) {
          if (!changed[r * text_columns + c]) continue;
          changed[r * text_columns + c] = 0;
          stack.push_back(r * text_columns + c);
        }
      }
    }
    areas.push_back(area);
  }
  if (areas.size() > most_areas) {
    ImageArea all = areas.front();
    for (const ImageArea& area : areas) {
      all = {std::min(all.left, area.left), std::min(all.top, area.top),
             std::max(all.right, area.right), std::max(all.bottom, area.bottom)};
    }
    areas.assign(1, all);
  }
  for (ImageArea& area : areas) {
    area = {area.left * cell_width, area.top * cell_height, area.right * cell_width,
            area.bottom * cell_height};
  }
  return areas;
}

}  // namespace

void append_sixel(const Framebuffer& frame, const ImageArea& area, std::string& out) {
  // P2 = 1: bits left 0 keep what the terminal showed, so the last band's spare rows do too.
  out += "\x1bP0;1;0q\"1;1;";
  append_number(out, area.right - area.left);
  out += ';';
  append_number(out, area.bottom - area.top);
  append_sixel_palette(out);
  std::vector<std::array<std::uint8_t, colours>> bits;
  for (int top = area.top; top < area.bottom; top += 6)
    append_sixel_band(frame, area, top, bits, out);
  out += "\x1b\\";
}

void append_kitty(const Framebuffer& frame, const ImageArea& area, std::string& out) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(std::size_t(width) * height * 3);
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* line = frame.row(y / area.scale);
    for (int x = area.left; x < area.right; ++x) {
      const Rgb& c = vga_palette[line[x / area.scale] & 15];
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  }
  // compressBound is the worst case, so the output fits. compress2 takes packed_size as the room
  // and leaves the true length in it, and only that much is encoded.
  uLongf packed_size = compressBound(uLong(rgb.size()));
  std::vector<std::uint8_t> packed(packed_size);
  compress2(packed.data(), &packed_size, rgb.data(), uLong(rgb.size()), 6);
  std::string payload;
  append_base64(payload, packed.data(), packed_size);
  // The keys that describe the image go in the first chunk only, and m=1 says that more follow. A
  // payload of 10000 bytes goes out as 4096, 4096 and 1808 with m=1, m=1 and m=0.
  for (std::size_t at = 0; at < payload.size() || at == 0; at += kitty_chunk) {
    const bool more = at + kitty_chunk < payload.size();
    out += "\x1b_G";
    if (at == 0) {
      // q=2 keeps the terminal from answering, as the reply would arrive among the typed keys. C=1
      // leaves the cursor where it is.
      out += "a=T,f=24,o=z,q=2,C=1,s=";
      append_number(out, width);
      out += ",v=";
      append_number(out, height);
      out += ',';
    }
    out += more ? "m=1;" : "m=0;";
    out.append(payload, at, kitty_chunk);
    out += "\x1b\\";
  }
}

ImageRenderer::ImageRenderer(GraphicsMode mode)
    : mode_(mode), shown_(std::make_unique<Framebuffer>()) {}

int ImageRenderer::scale_for(int columns, int rows, int cell_pixel_width, int cell_pixel_height) {
  // The last row is left free: an image reaching it would scroll the screen.
  const int by_width = columns * cell_pixel_width / screen_width;
  const int by_height = (rows - 1) * cell_pixel_height / screen_height;
  return std::max(1, std::min(by_width, by_height));
}

void ImageRenderer::render(const Framebuffer& frame, int columns, int rows, int cell_pixel_width,
                           int cell_pixel_height, std::string& out) {
  if (cell_pixel_width <= 0 || cell_pixel_height <= 0) {
    cell_pixel_width = cell_width;
    cell_pixel_height = cell_height;
  }
  const int layout[4] = {columns, rows, cell_pixel_width, cell_pixel_height};
  if (!std::equal(layout, layout + 4, layout_)) {
    set_layout(columns, rows, cell_pixel_width, cell_pixel_height, out);
  }
  if (shown_valid_ && same_pixels(frame, *shown_)) return;
  std::vector<ImageArea> areas;
  // The count is checked before a step's areas are added, so it can pass the limit: 255 images and
  // a step of 16 areas make 271. Sixel images are not counted, so the limit never applies to them.
  if (shown_valid_ && kitty_images_ < kitty_image_limit) {
    areas = changed_areas(frame, *shown_);
  } else {
    append_leave(out);
    areas.push_back({0, 0, screen_width, screen_height});
  }
  for (ImageArea& area : areas) {
    area.scale = scale_;
    area.right *= scale_;
    area.bottom *= scale_;
    // A sub-image starts at a cell's corner: that is where the cursor puts it.
    area.left = area.left * scale_ / cell_pixel_width * cell_pixel_width;
    // With 20-pixel cells and scale 2, text row 3 starts at frame pixel 48, so 96 on the screen,
    // and moves up to 80. The extra rows repeat what is shown already.
    area.top = area.top * scale_ / cell_pixel_height * cell_pixel_height;
    send(frame, area, out);
  }
  *shown_ = frame;
  shown_valid_ = true;
}

void ImageRenderer::set_layout(int columns, int rows, int cell_pixel_width, int cell_pixel_height,
                               std::string& out) {
  const int layout[4] = {columns, rows, cell_pixel_width, cell_pixel_height};
  std::copy(layout, layout + 4, layout_);
  scale_ = scale_for(columns, rows, cell_pixel_width, cell_pixel_height);
  // Rounded up, as a cell the image covers in part is taken too: 490 pixels on cells 20 high take
  // 509 / 20 = 25 rows.
  rows_drawn_ =
      std::min(rows, (screen_height * scale_ + cell_pixel_height - 1) / cell_pixel_height);
  columns_drawn_ =
      std::min(columns, (screen_width * scale_ + cell_pixel_width - 1) / cell_pixel_width);
  // The screen is cleared here, so the next comparison must not count on the old picture. For
  // kitty the whole repaint also goes through append_leave, which drops images placed for the old
  // layout.
  shown_valid_ = false;
  out += "\x1b[0m\x1b[2J";
}

void ImageRenderer::send(const Framebuffer& frame, const ImageArea& area, std::string& out) {
  char move[32];
  std::snprintf(move, sizeof move, "\x1b[%d;%dH", area.top / layout_[3] + 1,
                area.left / layout_[2] + 1);
  out += move;
  if (mode_ == GraphicsMode::kitty) {
    append_kitty(frame, area, out);
    ++kitty_images_;
  } else {
    append_sixel(frame, area, out);
  }
}

void ImageRenderer::append_leave(std::string& out) {
  if (mode_ != GraphicsMode::kitty) return;
  out += "\x1b_Ga=d,d=A,q=2\x1b\\";  // drop the images shown, and their data
  kitty_images_ = 0;
}

}  // namespace boardvue::platform::terminal
