/*
 * Runs chxtool animate on small games, decodes the GIF with giflib and compares it with what
 * boardvue draws for the same game. decode() composites the images of the GIF into whole screens,
 * and expect_snapshots() replays the game headlessly in the same scratch folder and compares those
 * screens with its PNG snapshots. The table of cases drives that comparison. The later tests look
 * at the number of frames, the scale, an existing output and rejected arguments.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "tool.h"

namespace boardvue::chxtool::testing {
namespace {

namespace fs = std::filesystem;

// Pixels are palette indices, not colours. A file that cannot be decoded leaves the frames empty
// and the size zero, so a caller must check the frame count before it takes the first or last
// delay.
struct Decoded {
  std::vector<std::vector<std::uint8_t>> frames;  // whole screens, composited
  std::vector<int> delays;                        // centiseconds
  bool loops = false;
  int width = 0, height = 0;
};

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
  // One canvas serves all images, because an image may cover only a part of the screen and leave
  // pixels transparent. What it does not draw stays from the images before it.
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(d.width) * d.height, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = image.ExtensionBlocks[e];
      // The length is tested first, so that memcmp does not read past a shorter block.
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0) {
        d.loops = true;
      }
    }
    const GifImageDesc& at = image.ImageDesc;
    for (int y = 0; y < at.Height; ++y) {
      for (int x = 0; x < at.Width; ++x) {
        // Kept as an int because giflib gives -1 as the transparent colour when there is none, and
        // no index from 0 to 255 may match that.
        const int index = image.RasterBits[y * at.Width + x];
        if (index == control.TransparentColor) continue;
        // The image's own coordinates are moved by its corner: on a screen 640 wide, pixel (3, 1)
        // of an image at left 10, top 2 goes to (2 + 1) * 640 + 10 + 3 = 1933.
        canvas[static_cast<std::size_t>(at.Top + y) * d.width + at.Left + x] =
            static_cast<std::uint8_t>(index);
      }
    }
    // The pieces of one frame are shown at once: the last holds the delay.
    if (control.DelayTime == 0 && i + 1 < gif->ImageCount) continue;
    // Stores a copy, as the canvas goes on changing. Images with delays 0, 0 and 25 give one frame
    // of delay 25; the last image is stored even when its delay is 0.
    d.frames.push_back(canvas);
    d.delays.push_back(control.DelayTime);
  }
  DGifCloseFile(gif, &error);
  return d;
}

// Each frame of the GIF, pixel for pixel, is the headless display's snapshot after as many
// forward keys; `first` is the step of the first frame.
void expect_snapshots(const Decoded& d, const fs::path& dir, const std::string& game, int first) {
  // The last frame needs the most keys: three frames from step 2 show steps 2, 3 and 4, so 2 + 3 -
  // 1 = 4 keys.
  const int keys = first + static_cast<int>(d.frames.size()) - 1;
  const auto r =
      boardvue::testing::run_boardvue({game}, std::string(static_cast<std::size_t>(keys), 'd'), dir,
                                      {{"BOARDVUE_SNAPSHOT", "shot"}});
  ASSERT_EQ(r.status, 0) << r.err;
  for (std::size_t i = 0; i < d.frames.size(); ++i) {
    char name[32];
    // Snapshots count from 1 and the first is taken before any key, so step 2 is found in
    // shot-0003.png.
    std::snprintf(name, sizeof name, "shot-%04d.png", first + static_cast<int>(i) + 1);
    const auto shot = boardvue::testing::read_png(dir / name);
    // Must hold before the loop below, which uses one index for both pixel arrays.
    ASSERT_EQ(shot.pixels.size(), d.frames[i].size()) << name;
    // Differences are counted first, so that a wrong frame gives one failure and not one for each
    // pixel.
    std::size_t differing = 0;
    for (std::size_t p = 0; p < shot.pixels.size(); ++p)
      differing += shot.pixels[p] != d.frames[i][p];
    EXPECT_EQ(differing, 0u) << game << ": frame " << i << " against " << name;
  }
}

// The options are added to the command line, and first_step must agree with their --from. A status
// of 1 belongs to a game that stops on an error, for which a GIF is still expected.
struct Case {
  const char* name;
  const char* game_file;
  std::vector<std::string> options;
  int first_step;
  int status;
};

// The second entry is also used by its index in the test of the stopped game, so the order
// matters.
const Case cases[] = {
    {"plain.chx", ">Short\n1. e4 e5\n* a comment line is a step\n2. Nf3 Nc6\n", {}, 0, 0},
    {"stopped.chx", "1. e4 e5\n* no knight gets there\n2. Nd4\n", {}, 0, 1},
    {"setup.chx", ">Ending\n$\nWKe1\nWPb2\nBKe8\n$\n1. b4 Kd7\n2. b5\n", {}, 0, 0},
    {"bounds.chx", "1. e4 e5\n2. Nf3 Nc6\n3. Bb5 a6\n", {"--from", "2", "--to", "4"}, 2, 0},
    // The move list scrolls: a frame rewrites the panel, its unchanged pixels mostly in
    // their own colour rather than transparent.
    {"scrolls.chx",
     "1. Nf3 Nf6\n2. Ng1 Ng8\n3. Nf3 Nf6\n4. Ng1 Ng8\n5. Nf3 Nf6\n6. Ng1 Ng8\n7. Nf3 Nf6\n"
     "8. Ng1 Ng8\n9. Nf3 Nf6\n10. Ng1 Ng8\n11. Nf3 Nf6\n12. Ng1 Ng8\n13. Nf3 Nf6\n"
     "14. Ng1 Ng8\n15. Nf3 Nf6\n16. Ng1 Ng8\n17. Nf3 Nf6\n18. Ng1 Ng8\n19. e4 e5\n",
     {},
     0,
     0},
};

TEST(Animate, EveryFrameIsTheReplayScreenAfterAsManyForwardSteps) {
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write(c.name, c.game_file);
    // The delay is given in milliseconds and a GIF counts centiseconds, so 250 comes back as 25.
    std::vector<std::string> args = {"animate", c.name, "-o", "out.gif", "--delay", "250"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = chxtool(args, dir.path());
    ASSERT_EQ(r.status, c.status) << c.name << ": " << r.err;
    const Decoded d = decode(dir.path() / "out.gif");
    ASSERT_GE(d.frames.size(), 2u) << c.name;
    EXPECT_EQ(d.width, 640);
    EXPECT_TRUE(d.loops);
    EXPECT_EQ(d.delays.front(), 25);
    EXPECT_EQ(d.delays.back(), 75) << "the last frame is held three delays";
    expect_snapshots(d, dir.path(), c.name, c.first_step);
  }
}

TEST(Animate, AStoppedGameEndsOnItsErrorMark) {
  ScratchDir dir;
  dir.write("stopped.chx", cases[1].game_file);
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
