// The images sent in sixel and kitty mode, decoded by real decoders (libsixel's sixel2png;
// base64 and zlib), against the headless display's snapshots of the same replay.
#include "platform/terminal/image_output.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "support/harness.h"

namespace boardvue::platform::terminal {
namespace {

using boardvue::testing::ScratchDir;

// Rows follow one another without padding, three bytes to a pixel, so in an image 10 wide at(2, 1)
// starts at byte (10 + 2) * 3 = 36. Nothing checks the range: callers keep x and y inside the
// image.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* at(int x, int y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
};

// Any PNG, as 8-bit RGB.
RgbImage read_rgb_png(const std::string& path) {
  RgbImage image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    ADD_FAILURE() << path << ": " << png.message;
    return image;
  }
  // The format has to be set before PNG_IMAGE_SIZE, which works out the buffer's size from it. The
  // row stride of 0 passed below asks for packed rows, which at() counts on.
  png.format = PNG_FORMAT_RGB;
  image.width = int(png.width);
  image.height = int(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << path << ": " << png.message;
    // ADD_FAILURE doesn't leave the function, so a failed read hands back a 0 by 0 image instead
    // of half-read pixels.
    image = {};
  }
  return image;
}

// The frame in a headless snapshot.
Framebuffer frame_from_snapshot(const std::filesystem::path& path) {
  const boardvue::testing::Image snapshot = boardvue::testing::read_png(path);
  Framebuffer frame;
  const FillMask solid = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  for (int y = 0; y < snapshot.height; ++y) {
    for (int x = 0; x < snapshot.width;) {
      // A run of equal pixels is drawn with one call: when pixels 0 to 7 match, end stops at 8 and
      // the fill covers 0 to 7, its right edge included. The pixel at x equals itself, so end
      // moves at least once and the loop can't stall.
      int end = x;
      while (end < snapshot.width && snapshot.at(end, y) == snapshot.at(x, y)) ++end;
      frame.fill_rect(x, y, end - 1, y, snapshot.at(x, y), solid);
      x = end;
    }
  }
  return frame;
}

// The replay's first screen and the screens after each of two steps, as snapshots.
std::vector<Framebuffer> replay_frames(const ScratchDir& dir) {
  dir.write("game.chx", "1. e4 e5\n2. Nf3 Nc6\n3. Bb5 a6\n");
  // The length 4 is given because the string would otherwise end at its first zero byte. Each pair
  // of 0 and 'P' (80) is the PC code of Down.
  const auto run = boardvue::testing::run_boardvue({"game.chx"}, std::string("\0P\0P", 4),
                                                   dir.path(), {{"BOARDVUE_SNAPSHOT", "shot"}});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<Framebuffer> frames;
  for (const char* name : {"shot-0001.png", "shot-0002.png", "shot-0003.png"}) {
    frames.push_back(frame_from_snapshot(dir.path() / name));
  }
  return frames;
}

// Where an image was put: the cell the cursor was moved to, from 0.
struct Placed {
  int row = 0, column = 0;
  std::string image;
};

// Each image sent and the cursor move before it.
std::vector<Placed> placed_images(const std::string& out, const std::string& image_start) {
  std::vector<Placed> images;
  for (std::size_t image = out.find(image_start); image != std::string::npos;) {
    const std::size_t next = out.find(image_start, image + 1);
    // The last ESC [ before the image is read as its cursor move, so the output may have no other
    // such sequence between the two.
    const std::size_t move = out.rfind("\x1b[", image);
    Placed placed;
    EXPECT_NE(move, std::string::npos);
    if (move == std::string::npos) break;
    // The terminal counts cells from 1: a move to 3;11 is stored as row 2, column 10.
    EXPECT_EQ(std::sscanf(out.c_str() + move, "\x1b[%d;%dH", &placed.row, &placed.column), 2);
    --placed.row;
    --placed.column;
    // The piece runs to the start of the next image, so kitty's continuation sequences stay with
    // their image. For the last image the count is npos, which substr cuts down to the rest of the
    // output.
    placed.image = out.substr(image, next == std::string::npos ? next : next - image);
    images.push_back(placed);
    image = next;
  }
  return images;
}

RgbImage decode_sixel(const ScratchDir& dir, const std::string& sixel) {
  dir.write("image.six", sixel);
  const auto run = boardvue::testing::run_command(
      {"/usr/bin/sixel2png", "-i", "image.six", "-o", "image.png"}, "", dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  return read_rgb_png((dir.path() / "image.png").string());
}

RgbImage decode_kitty(const ScratchDir& dir, const std::string& sequences) {
  RgbImage image;
  std::string payload;
  for (std::size_t at = sequences.find("\x1b_G"); at != std::string::npos;
       at = sequences.find("\x1b_G", at + 1)) {
    const std::size_t data = sequences.find(';', at), end = sequences.find("\x1b\\", at);
    const std::string keys = sequences.substr(at + 3, data - at - 3);
    // The size and format come with the a=T sequence; the others just add to the payload.
    if (keys.find("a=T") != std::string::npos) {
      EXPECT_NE(keys.find("f=24"), std::string::npos);
      EXPECT_NE(keys.find("o=z"), std::string::npos);
      std::sscanf(keys.c_str() + keys.find("s="), "s=%d", &image.width);
      std::sscanf(keys.c_str() + keys.find("v="), "v=%d", &image.height);
    }
    payload += sequences.substr(data + 1, end - data - 1);
  }
  // The pieces are joined before decoding because together they make up one zlib stream.
  const auto base64 =
      boardvue::testing::run_command({"/usr/bin/base64", "-d"}, payload, dir.path());
  EXPECT_EQ(base64.status, 0) << base64.err;
  image.rgb.resize(std::size_t(image.width) * image.height * 3);
  // uncompress reads the room from `size` and leaves the written length there. Too much data isn't
  // Z_OK and too little leaves `size` short, so the two checks together demand exactly width *
  // height * 3 bytes.
  uLongf size = uLongf(image.rgb.size());
  EXPECT_EQ(uncompress(image.rgb.data(), &size, reinterpret_cast<const Bytef*>(base64.out.data()),
                       uLong(base64.out.size())),
            Z_OK);
  EXPECT_EQ(size, image.rgb.size());
  return image;
}

RgbImage decode(const ScratchDir& dir, GraphicsMode mode, const std::string& image) {
  return mode == GraphicsMode::kitty ? decode_kitty(dir, image) : decode_sixel(dir, image);
}

// Sixel colours are percentages, so 0xAA comes back as 0xAA or a step beside it; kitty's are
// the bytes themselves.
bool same_colour(const std::uint8_t* got, const Rgb& want, int slack) {
  return std::abs(got[0] - want.r) <= slack && std::abs(got[1] - want.g) <= slack &&
         std::abs(got[2] - want.b) <= slack;
}

// Draws `image` over `screen` with its top left corner at terminal pixel (left, top); false
// when it reaches past the screen.
bool paste(const RgbImage& image, int left, int top, RgbImage& screen) {
  // Checked before the first copy, so a part that doesn't fit leaves the screen as it was. left
  // and top must not be negative.
  if (left + image.width > screen.width || top + image.height > screen.height) return false;
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(image.at(0, y), std::size_t(image.width) * 3,
                &screen.rgb[(std::size_t(top + y) * screen.width + left) * 3]);
  }
  return true;
}

// The pixels of `screen` that do not show `frame` at `scale`; the first of them in `first`.
int wrong_pixels(const RgbImage& screen, const Framebuffer& frame, int scale, int slack,
                 std::string& first) {
  int wrong = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      // Each frame pixel covers a block of scale by scale screen pixels: at scale 3, x from 3 to 5
      // reads frame column 1. The screen must not be larger than the frame times the scale.
      if (same_colour(screen.at(x, y), vga_palette[frame.pixel(x / scale, y / scale)], slack)) {
        continue;
      }
      if (wrong++ == 0) first = "at " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  return wrong;
}

struct Layout {
  int columns, rows, cell_width, cell_height;
  int scale;
};

class ImageOutput : public ::testing::TestWithParam<GraphicsMode> {};

TEST_P(ImageOutput, FramesAndStepsDecodeToTheSnapshotsAtAWholeScale) {
  const GraphicsMode mode = GetParam();
  // Kitty's start includes a=T, so continuation and delete sequences aren't counted as images.
  const std::string image_start = mode == GraphicsMode::kitty ? "\x1b_Ga=T" : "\x1bP";
  const int slack = mode == GraphicsMode::kitty ? 0 : 1;
  ScratchDir dir;
  const std::vector<Framebuffer> frames = replay_frames(dir);
  // The windows are 800, 1500 and 2250 pixels wide, which holds a 640 pixel screen once, twice and
  // three times.
  const Layout layouts[] = {{100, 35, 8, 16, 1}, {150, 50, 10, 20, 2}, {250, 60, 9, 31, 3}};
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(std::to_string(layout.cell_width) + "x" + std::to_string(layout.cell_height));
    ASSERT_EQ(ImageRenderer::scale_for(layout.columns, layout.rows, layout.cell_width,
                                       layout.cell_height),
              layout.scale);
    // One renderer serves the whole layout: having drawn nothing yet, it must send the full
    // screen, and the steps below depend on what it drew before.
    ImageRenderer renderer(mode);
    // The whole screen first, at the top left.
    std::string out;
    renderer.render(frames[0], layout.columns, layout.rows, layout.cell_width, layout.cell_height,
                    out);
    const std::vector<Placed> images = placed_images(out, image_start);
    ASSERT_EQ(images.size(), 1u);
    const Placed& full = images[0];
    EXPECT_EQ(full.row, 0);
    EXPECT_EQ(full.column, 0);
    RgbImage shown = decode(dir, mode, full.image);
    // These stop the test because wrong_pixels goes by the size of `shown`: an empty image would
    // have no wrong pixels and pass.
    ASSERT_EQ(shown.width, screen_width * layout.scale);
    ASSERT_EQ(shown.height, screen_height * layout.scale);
    std::string first;
    EXPECT_EQ(wrong_pixels(shown, frames[0], layout.scale, slack, first), 0) << first;
    // Rounded up, since a partly covered row counts: 33 pixels in 16 pixel cells would be (33 +
    // 15) / 16 = 3 rows.
    EXPECT_EQ(renderer.rows_drawn(),
              (screen_height * layout.scale + layout.cell_height - 1) / layout.cell_height);

    // Each step: smaller images that, each put at its cell over what was shown, show the new
    // frame.
    for (std::size_t step = 1; step < frames.size(); ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      std::string step_out;
      renderer.render(frames[step], layout.columns, layout.rows, layout.cell_width,
                      layout.cell_height, step_out);
      EXPECT_LT(step_out.size(), out.size() / 2);
      const std::vector<Placed> parts = placed_images(step_out, image_start);
      EXPECT_FALSE(parts.empty());
      for (const Placed& part : parts) {
        const RgbImage changed = decode(dir, mode, part.image);
        EXPECT_GT(changed.width * changed.height, 0);
        EXPECT_LT(changed.width * changed.height, shown.width * shown.height / 2);
        // Images start at cell corners: with 10x20 cells, row 2, column 10 is pixel (100, 40).
        EXPECT_TRUE(
            paste(changed, part.column * layout.cell_width, part.row * layout.cell_height, shown));
      }
      // The whole screen is compared, so a change that was missed and a pixel overwritten wrongly
      // both count. `shown` carries over to the next step, as a real terminal's screen does.
      EXPECT_EQ(wrong_pixels(shown, frames[step], layout.scale, slack, first), 0) << first;
    }
  }
}

// Kitty keeps every image it was sent until told to drop it: steps may not pile up for ever.
TEST(KittyOutput, ImagesKeptByTheTerminalStayFewOverALongReplay) {
  ScratchDir dir;
  const std::vector<Framebuffer> frames = replay_frames(dir);
  ImageRenderer renderer(GraphicsMode::kitty);
  int kept = 0, most_kept = 0, drops = 0;
  for (int step = 0; step < 1000; ++step) {
    std::string out;
    // Two frames in turn give the renderer something to change at each step.
    renderer.render(frames[step % 2], 100, 35, 8, 16, out);
    for (std::size_t at = out.find("\x1b_Ga="); at != std::string::npos;
         at = out.find("\x1b_Ga=", at + 1)) {
      // at + 3 skips ESC _ G. In kitty's protocol the capital A also frees the images' data, where
      // a small one would just take them off the screen, so the count goes back to 0.
      if (out.compare(at + 3, 10, "a=d,d=A,q=") == 0) {
        kept = 0;
        ++drops;
      } else {
        most_kept = std::max(most_kept, ++kept);
      }
    }
  }
  // More than one drop shows that the clearing is repeated, not done just once at the start.
  EXPECT_GT(drops, 1);
  EXPECT_LE(most_kept, 260);
}

INSTANTIATE_TEST_SUITE_P(SixelAndKitty, ImageOutput,
                         ::testing::Values(GraphicsMode::sixel, GraphicsMode::kitty),
                         [](const auto& info) {
                           return info.param == GraphicsMode::kitty ? "kitty" : "sixel";
                         });

}  // namespace
}  // namespace boardvue::platform::terminal
