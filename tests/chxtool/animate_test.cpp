#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tool.h"

namespace boardvue::chxtool::testing {
namespace {

namespace fs = std::filesystem;

struct Decoded {
  std::vector<std::vector<std::uint8_t>> frames;  // the screen after each image, composited
  std::vector<int> delays;                        // each image's, centiseconds
  bool loops = false;
  int width = 0, height = 0;
};

// Applies the images in order as a viewer does; fails the test on an image a browser could
// show otherwise: one without its own delay of 2 cs or more, one with a colour table of its
// own, a disposal other than leaving it in place, a first image that does not cover the
// screen opaque.
Decoded decode(const fs::path& path) {
  Decoded d;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << path << ": not a GIF";
    return d;
  }
  d.width = gif->SWidth;
  d.height = gif->SHeight;
  constexpr std::uint8_t unset = 0xff;  // no palette index: shows a pixel no image wrote
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(d.width) * d.height, unset);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK) << "image " << i;
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT) << "image " << i;
    EXPECT_EQ(image.ImageDesc.ColorMap, nullptr) << "image " << i;
    if (i == 0) {
      EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
    } else {
      EXPECT_NE(control.TransparentColor, NO_TRANSPARENT_COLOR) << "image " << i;
    }
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = image.ExtensionBlocks[e];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0) {
        d.loops = true;
      }
    }
    const GifImageDesc& at = image.ImageDesc;
    for (int y = 0; y < at.Height; ++y) {
      for (int x = 0; x < at.Width; ++x) {
        const int index = image.RasterBits[y * at.Width + x];
        if (index == control.TransparentColor) continue;
        canvas[static_cast<std::size_t>(at.Top + y) * d.width + at.Left + x] =
            static_cast<std::uint8_t>(index);
      }
    }
    d.frames.push_back(canvas);
    d.delays.push_back(control.DelayTime);
  }
  DGifCloseFile(gif, &error);
  return d;
}

struct Shown {
  std::vector<std::uint8_t> screen;
  int delay;  // centiseconds
};

// What the GIF should show: the headless display's snapshot after each count of forward
// keys from `first`, `steps` of them, each pixel as scale x scale, the last held three
// delays; a step that changes nothing only lengthens the one before it.
std::vector<Shown> expected(const fs::path& dir, const std::string& game, int first, int steps,
                            int scale, int delay) {
  const int keys = first + steps - 1;
  const auto r =
      boardvue::testing::run_boardvue({game}, std::string(static_cast<std::size_t>(keys), 'd'), dir,
                                      {{"BOARDVUE_SNAPSHOT", "shot"}});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Shown> out;
  for (int i = 0; i < steps; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "shot-%04d.png", first + i + 1);
    const auto shot = boardvue::testing::read_png(dir / name);
    std::vector<std::uint8_t> screen(shot.pixels.size() * scale * scale);
    const int w = shot.width * scale;
    for (std::size_t p = 0; p < screen.size(); ++p)
      screen[p] = shot.at(static_cast<int>(p % w) / scale, static_cast<int>(p / w) / scale);
    const int held = (i + 1 == steps ? 3 : 1) * delay;
    if (!out.empty() && out.back().screen == screen) {
      out.back().delay += held;
    } else {
      out.push_back({std::move(screen), held});
    }
  }
  for (Shown& s : out) s.delay = std::min(s.delay, 65'535);  // a GIF's delay has 16 bits
  return out;
}

// The steps the command says it wrote: "OUT: N frames, B bytes".
int steps_written(const std::string& out) {
  const std::size_t at = out.find(": ");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 2);
}

struct Case {
  const char* name;
  const char* game_file;
  std::vector<std::string> options;
  int first_step;
  int status;
  int scale = 1;
  int delay_ms = 250;
};

const char* const scrolling_game =
    "1. Nf3 Nf6\n2. Ng1 Ng8\n3. Nf3 Nf6\n4. Ng1 Ng8\n5. Nf3 Nf6\n6. Ng1 Ng8\n7. Nf3 Nf6\n"
    "8. Ng1 Ng8\n9. Nf3 Nf6\n10. Ng1 Ng8\n11. Nf3 Nf6\n12. Ng1 Ng8\n13. Nf3 Nf6\n"
    "14. Ng1 Ng8\n15. Nf3 Nf6\n16. Ng1 Ng8\n17. Nf3 Nf6\n18. Ng1 Ng8\n19. e4 e5\n";

const Case cases[] = {
    {"plain.chx", ">Short\n1. e4 e5\n* a comment line is a step\n2. Nf3 Nc6\n", {}, 0, 0},
    // Ends on the step that shows the error mark.
    {"stopped.chx", "1. e4 e5\n* no knight gets there\n2. Nd4\n", {}, 0, 1},
    {"setup.chx", ">Ending\n$\nWKe1\nWPb2\nBKe8\n$\n1. b4 Kd7\n2. b5\n", {}, 0, 0},
    {"bounds.chx", "1. e4 e5\n2. Nf3 Nc6\n3. Bb5 a6\n", {"--from", "2", "--to", "4"}, 2, 0},
    // The move list scrolls: a box from the board to the panels, most of it unchanged.
    {"scrolls.chx", scrolling_game, {}, 0, 0},
    {"scaled.chx", "1. e4 e5\n* no knight gets there\n2. Nd4\n", {"--scale", "2"}, 0, 1, 2},
    // The shortest delay, and the longest, whose last image would pass 16 bits held three.
    {"fast.chx", "1. e4 e5\n2. Nf3\n", {}, 0, 0, 1, 20},
    {"slow.chx", "1. e4 e5\n2. Nf3\n", {}, 0, 0, 1, 655'350},
};

TEST(Animate, EachStepIsOneImageComposingTheReplayScreen) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write(c.name, c.game_file);
    std::vector<std::string> args = {"animate", c.name,    "-o",
                                     "out.gif", "--delay", std::to_string(c.delay_ms)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = chxtool(args, dir.path());
    ASSERT_EQ(r.status, c.status) << r.err;
    const int steps = steps_written(r.out);
    ASSERT_GE(steps, 2) << r.out;
    const Decoded d = decode(dir.path() / "out.gif");
    EXPECT_EQ(d.width, 640 * c.scale);
    EXPECT_EQ(d.height, 480 * c.scale);
    EXPECT_TRUE(d.loops);
    const std::vector<Shown> want =
        expected(dir.path(), c.name, c.first_step, steps, c.scale, (c.delay_ms + 5) / 10);
    ASSERT_EQ(d.frames.size(), want.size()) << "one image a step";
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_GE(d.delays[i], 2) << "image " << i;
      EXPECT_EQ(d.delays[i], want[i].delay) << "image " << i;
      std::size_t differing = 0;
      for (std::size_t p = 0; p < want[i].screen.size(); ++p)
        differing += want[i].screen[p] != d.frames[i][p];
      EXPECT_EQ(differing, 0u) << "image " << i << " against its step's snapshot";
    }
  }
}

TEST(Animate, AStoppedGameEndsOnItsErrorMark) {
  ScratchDir dir;
  dir.write("stopped.chx", cases[1].game_file);  // its error mark at the sixth step
  ASSERT_EQ(chxtool({"animate", "stopped.chx", "-o", "a.gif"}, dir.path()).status, 1);
  // The start, the step onto the first line, e4, e5, the comment, the knight that cannot
  // move: nothing after.
  EXPECT_EQ(decode(dir.path() / "a.gif").frames.size(), 6u);
}

TEST(Animate, ScaleAndAPgnGame) {
  ScratchDir dir;
  dir.write("two.pgn", "[White \"A\"]\n\n1. e4 *\n\n[White \"B\"]\n\n1. d4 d5 *\n");
  const auto r =
      chxtool({"animate", "two.pgn", "--game", "2", "--scale", "2", "-o", "b.gif"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const Decoded d = decode(dir.path() / "b.gif");
  EXPECT_EQ(d.width, 1280);
  EXPECT_EQ(d.height, 960);
  // The count also shows which game was chosen: the first has one half-move less and would give
  // one frame less.
  EXPECT_EQ(d.frames.size(), 5u);  // the start, the first line, d4, d5, the end of the game
}

TEST(Animate, AnExistingOutputIsKeptWithoutForce) {
  ScratchDir dir;
  dir.write("g.chx", "1. e4\n");
  dir.write("g.gif", "mine");
  const auto r = chxtool({"animate", "g.chx", "-o", "g.gif"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("g.gif exists"), std::string::npos) << r.err;
  EXPECT_EQ(dir.read("g.gif"), "mine");
  EXPECT_EQ(chxtool({"animate", "g.chx", "-o", "g.gif", "--force"}, dir.path()).status, 0);
  // The old text is no GIF and would fail to decode, so a frame here proves that the file was
  // replaced.
  EXPECT_FALSE(decode(dir.path() / "g.gif").frames.empty());
}

TEST(Animate, BadArgumentsAreUsageErrors) {
  ScratchDir dir;
  dir.write("g.chx", "1. e4\n");
  const std::vector<std::vector<std::string>> bad = {
      {"animate", "g.chx"},
      {"animate", "g.chx", "-o", "g.gif", "--scale", "4"},
      {"animate", "g.chx", "-o", "g.gif", "--from", "3", "--to", "2"},
      {"animate", "g.chx", "-o", "g.gif", "--delay"},
      {"animate", "g.chx", "-o", "g.gif", "--delay", "5"},
      {"animate", "g.chx", "-o", "g.gif", "--game", "2"},
      {"animate", "g.chx", "-o", "g.gif", "--json"},
  };
  for (const auto& args : bad) {
    const auto r = chxtool(args, dir.path());
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_NE(r.err.find("(see chxtool animate --help)"), std::string::npos) << r.err;
  }
  // Checked once after the loop, since a file left by one of the rejected calls would still be
  // there.
  EXPECT_FALSE(fs::exists(dir.path() / "g.gif"));
}

}  // namespace
}  // namespace boardvue::chxtool::testing
