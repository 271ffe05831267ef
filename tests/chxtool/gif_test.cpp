// The GIF coder and writer on pictures made up for them, read back by giflib.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "chxtool/gif_lzw.h"
#include "chxtool/gif_writer.h"

namespace boardvue::chxtool {
namespace {

struct Reading {
  const std::string* bytes;
  std::size_t at = 0;
};

int read_bytes(GifFileType* gif, GifByteType* out, int n) {
  auto* r = static_cast<Reading*>(gif->UserData);
  const std::size_t k = std::min(static_cast<std::size_t>(n), r->bytes->size() - r->at);
  std::memcpy(out, r->bytes->data() + r->at, k);
  r->at += k;
  return static_cast<int>(k);
}

// Calls `each` with every image giflib reads from `bytes`; fails the test when it reads none.
template <typename Each>
void read_gif(const std::string& bytes, Each each) {
  Reading reading{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reading, read_bytes, &error);
  ASSERT_NE(gif, nullptr) << GifErrorString(error);
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  for (int i = 0; i < gif->ImageCount; ++i) {
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    each(gif->SavedImages[i], control);
  }
  EXPECT_GT(gif->ImageCount, 0);
  DGifCloseFile(gif, &error);
}

void put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>(v >> 8);
}

// A GIF of one w x h image holding `codes`, with a colour table of 1 << code_size.
std::string one_image(int w, int h, int code_size, const std::vector<std::uint8_t>& codes) {
  std::string s = "GIF89a";
  put16(s, w);
  put16(s, h);
  s += static_cast<char>(0x80 | (code_size - 1) << 4 | (code_size - 1));
  s += std::string(2, '\0');
  s += std::string(3 << code_size, '\0');
  s += ',';
  put16(s, 0);
  put16(s, 0);
  put16(s, w);
  put16(s, h);
  s += '\0';
  s += static_cast<char>(code_size);
  for (std::size_t at = 0; at < codes.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
    s += static_cast<char>(n);
    s.append(reinterpret_cast<const char*>(&codes[at]), n);
  }
  s += '\0';
  s += ';';
  return s;
}

struct Picture {
  int w, h;
  std::vector<std::uint8_t> own;
  std::vector<Pixel> how;
};

enum class Kind { noise, one_colour, all_free, mixed };

// Colours from `colours`, never `transparent` when a pixel may be free.
Picture make(Kind kind, int w, int h, int colours, int transparent) {
  std::mt19937 random(static_cast<unsigned>(w * 31 + h));
  std::uniform_int_distribution<int> colour(0, colours - 2), way(0, 2);
  Picture p{w, h, {}, {}};
  for (int i = 0; i < w * h; ++i) {
    int c = kind == Kind::one_colour ? 0 : colour(random);
    if (c >= transparent) ++c;
    p.own.push_back(static_cast<std::uint8_t>(c));
    const Pixel how = kind == Kind::all_free ? Pixel::clear_first
                      : kind == Kind::mixed  ? static_cast<Pixel>(way(random))
                                             : Pixel::fixed;
    p.how.push_back(how);
  }
  return p;
}

struct CoderCase {
  const char* name;
  Kind kind;
  int w, h, code_size;
};

const CoderCase coder_cases[] = {
    {"a single pixel", Kind::noise, 1, 1, 4},
    {"noise on a small table", Kind::noise, 60, 40, 2},
    // Noise fills the table of 4,095 codes again and again: each time a clear code.
    {"noise that fills the table", Kind::noise, 640, 480, 4},
    {"noise on the widest table", Kind::noise, 200, 100, 5},
    // A string followed by itself: the code written is the one being made.
    {"one colour", Kind::one_colour, 640, 480, 4},
    {"every pixel free", Kind::all_free, 300, 200, 4},
    {"fixed, free either way", Kind::mixed, 320, 240, 4},
    {"fixed, free either way, small table", Kind::mixed, 200, 150, 2},
};

TEST(GifLzw, GiflibReadsEachPixelAsItMayBeWritten) {
  constexpr int transparent = 1;
  for (const CoderCase& c : coder_cases) {
    SCOPED_TRACE(c.name);
    const Picture p = make(c.kind, c.w, c.h, 1 << c.code_size, transparent);
    GifLzw lzw(c.code_size);
    const std::string gif = one_image(c.w, c.h, c.code_size, lzw.encode(p.own, p.how, transparent));
    read_gif(gif, [&](const SavedImage& image, const GraphicsControlBlock&) {
      std::size_t wrong = 0;
      for (std::size_t i = 0; i < p.own.size(); ++i) {
        const int got = image.RasterBits[i];
        wrong += got != p.own[i] && (p.how[i] == Pixel::fixed || got != transparent);
      }
      EXPECT_EQ(wrong, 0u);
    });
  }
}

// Every string is one pixel longer at most than the longest before it, so P pixels take
// about sqrt(2P) codes at least: unchanged pixels, written transparent, come near that.
TEST(GifLzw, UnchangedPixelsCostLittleMoreThanTheLeastCodes) {
  const Picture p = make(Kind::all_free, 600, 400, 16, 1);
  GifLzw lzw(4);
  const std::size_t least_bytes = static_cast<std::size_t>(std::sqrt(2.0 * 600 * 400) * 12 / 8);
  EXPECT_LT(lzw.encode(p.own, p.how, 1).size(), least_bytes * 5 / 4);
}

struct Composite {
  std::vector<std::vector<std::uint8_t>> screens;
  std::vector<int> delays;
  std::vector<int> areas;  // each image's pixels
};

Composite play(const std::string& gif, int w, int h) {
  Composite out;
  std::vector<std::uint8_t> screen(static_cast<std::size_t>(w) * h, 0xff);
  read_gif(gif, [&](const SavedImage& image, const GraphicsControlBlock& control) {
    const GifImageDesc& at = image.ImageDesc;
    for (int y = 0; y < at.Height; ++y) {
      for (int x = 0; x < at.Width; ++x) {
        const int index = image.RasterBits[y * at.Width + x];
        if (index != control.TransparentColor)
          screen[static_cast<std::size_t>(at.Top + y) * w + at.Left + x] =
              static_cast<std::uint8_t>(index);
      }
    }
    out.screens.push_back(screen);
    out.delays.push_back(control.DelayTime);
    out.areas.push_back(at.Width * at.Height);
  });
  return out;
}

constexpr int frame_w = 64, frame_h = 48;

Frame plain(std::uint8_t colour) {
  return Frame(static_cast<std::size_t>(frame_w) * frame_h, colour);
}

Frame with_square(std::uint8_t colour, int x0, int y0) {
  Frame f = plain(0);
  for (int y = y0; y < y0 + 4; ++y)
    for (int x = x0; x < x0 + 4; ++x) f[static_cast<std::size_t>(y) * frame_w + x] = colour;
  return f;
}

TEST(GifWriter, AFrameThatChangesNothingLengthensTheImageBefore) {
  GifWriter writer(frame_w, frame_h, 100);
  const Frame a = plain(0), b = with_square(14, 10, 20);
  writer.add(a, 1);
  writer.add(a, 1);  // the same screen: no image of its own
  writer.add(b, 1);
  writer.add(b, 3);
  writer.add(a, 1);
  const Composite c = play(writer.finish(), frame_w, frame_h);
  ASSERT_EQ(c.screens.size(), 3u);
  EXPECT_EQ(c.delays, (std::vector<int>{20, 40, 10}));
  EXPECT_EQ(c.screens[0], a);
  EXPECT_EQ(c.screens[1], b);
  EXPECT_EQ(c.screens[2], a);
  EXPECT_EQ(c.areas[1], 16) << "the box of what changed";
}

TEST(GifWriter, ADelayStopsAtSixteenBits) {
  GifWriter writer(frame_w, frame_h, 655'350);
  writer.add(plain(0), 1);
  writer.add(plain(15), 3);
  const Composite c = play(writer.finish(), frame_w, frame_h);
  EXPECT_EQ(c.delays, (std::vector<int>{65'535, 65'535}));
}

// The colour kept for transparency would show the screen before it: no GIF, and why.
TEST(GifWriter, AScreenInTheTransparentColourIsRefused) {
  GifWriter writer(frame_w, frame_h, 100);
  writer.add(plain(0), 1);
  writer.add(with_square(1, 0, 0), 1);
  EXPECT_EQ(writer.finish(), "");
  EXPECT_NE(writer.why().find("transparen"), std::string::npos) << writer.why();
}

}  // namespace
}  // namespace boardvue::chxtool
