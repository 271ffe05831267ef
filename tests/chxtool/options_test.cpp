// The command line: numbers at and past their limits, lists of names, and the writes of
// help, version and usage messages.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool.h"

namespace boardvue::chxtool::testing {
namespace {

namespace fs = std::filesystem;

// Arguments are joined with a blank after each, and one of more than 40 characters is cut to its
// first 40 and "...". Without the cut, a failure in a row that uses the 100,000-digit number would
// print all of it.
std::string shown(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& a : args) text += (a.size() > 40 ? a.substr(0, 40) + "..." : a) + " ";
  return text;
}

// GoogleTest builds a new fixture for each test, so files one test writes through its `dir_` are
// not shared through the object with the next.
class Options : public ::testing::Test {
 protected:
  // The tables below count on these contents: g.chx has two half-moves, the figure `--ply` is told
  // it passes, and two.pgn has a game 2 but no game 9999999.
  void SetUp() override {
    dir_.write("g.chx", "1. e4 e5\n");
    dir_.write("two.pgn", "[White \"A\"]\n1. e4 e5 *\n\n[White \"B\"]\n1. d4 *\n");
  }
  ScratchDir dir_;
};

// Status 2 means the command line itself was refused; status 1 means the number was allowed but
// the file has nothing there, or a list could not be read. So `--game 9999999` ends in 1 and
// `--game 10000000` in 2.
TEST_F(Options, NumbersAreTakenInTheirWholeRangeAndRefusedPastIt) {
  // No integer type holds this many digits, yet it must be refused as out of range, not as
  // something that is no number.
  const std::string huge(100'000, '9');
  // Several values catch a number cut to fewer bits or read in another base. 4294967316 is 2^32 +
  // 20 and would wrap to an allowed 20 in 32 bits; 655360 ms is 65536 centiseconds, which would
  // wrap to 0 in 16 bits; 000020 read as octal would be 16 and be refused.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string said;  // on standard error
  } cases[] = {
      // A GIF's delay is 16 bits of centiseconds; a browser stretches one under 2.
      {{"animate", "g.chx", "-o", "o.gif", "--delay", "19"}, 2, "--delay is 20 to 655,350 ms"},
      {{"animate", "g.chx", "-o", "o.gif", "--delay", "20"}, 0, ""},
      {{"animate", "g.chx", "-o", "o.gif", "--delay", "000020"}, 0, ""},
      {{"animate", "g.chx", "-o", "o.gif", "--delay", "655350"}, 0, ""},
      {{"animate", "g.chx", "-o", "o.gif", "--delay", "655351"}, 2, "--delay is 20 to 655,350"},
      {{"animate", "g.chx", "-o", "o.gif", "--delay", "655360"}, 2, "--delay is 20 to 655,350"},
      {{"animate", "g.chx", "-o", "o.gif", "--delay", "4294967316"}, 2, "--delay is 20 to"},
      {{"animate", "g.chx", "-o", "o.gif", "--delay", huge}, 2, "--delay is 20 to 655,350"},
      {{"animate", "g.chx", "-o", "o.gif", "--delay", ""}, 2, "--delay needs a number"},
      {{"animate", "g.chx", "-o", "o.gif", "--delay"}, 2, "--delay needs a number"},
      {{"animate", "g.chx", "-o", "o.gif", "--delay", "+500"}, 2, "--delay needs a number"},
      {{"animate", "g.chx", "-o", "o.gif", "--delay", "-500"}, 2, "--delay needs a number"},
      {{"animate", "g.chx", "-o", "o.gif", "--delay", " 500"}, 2, "--delay needs a number"},
      {{"animate", "g.chx", "-o", "o.gif", "--delay", "500 "}, 2, "--delay needs a number"},
      {{"animate", "g.chx", "-o", "o.gif", "--delay", "0x1f4"}, 2, "--delay needs a number"},
      {{"animate", "g.chx", "-o", "o.gif", "--delay", "5e2"}, 2, "--delay needs a number"},
      {{"animate", "g.chx", "-o", "o.gif", "--scale", "0"}, 2, "--scale is 1, 2 or 3"},
      {{"animate", "g.chx", "-o", "o.gif", "--scale", "4"}, 2, "--scale is 1, 2 or 3"},
      // Games are counted from 1, up to the last number import gives one.
      {{"animate", "two.pgn", "-o", "o.gif", "--game", "0"}, 2, "--game is 1 to 9,999,999"},
      {{"animate", "two.pgn", "-o", "o.gif", "--game", "2"}, 0, ""},
      {{"animate", "two.pgn", "-o", "o.gif", "--game", "9999999"}, 1, "has no game 9999999"},
      {{"animate", "two.pgn", "-o", "o.gif", "--game", "10000000"}, 2, "--game is 1 to"},
      {{"animate", "two.pgn", "-o", "o.gif", "--game", huge}, 2, "--game is 1 to 9,999,999"},
      {{"html", "two.pgn", "-o", "o.html", "--game", "0"}, 2, "--game is 1 to 9,999,999"},
      {{"html", "two.pgn", "-o", "o.html", "--game", "9999999"}, 1, "has no game 9999999"},
      {{"html", "two.pgn", "-o", "o.html", "--game", "10000000"}, 2, "--game is 1 to"},
      {{"animate", "g.chx", "-o", "o.gif", "--to", "9999999"}, 0, ""},
      {{"animate", "g.chx", "-o", "o.gif", "--to", "10000000"}, 2, "--to is 0 to 9,999,999"},
      {{"animate", "g.chx", "-o", "o.gif", "--from", "9999999"}, 1, "has only 4 steps"},
      {{"animate", "g.chx", "-o", "o.gif", "--from", "10000000"}, 2, "--from is 0 to 9,999,999"},
      {{"render", "g.chx", "--ply", "1000000", "-o", "o.png"}, 1, "has only 2 half-moves"},
      {{"render", "g.chx", "--ply", "9999999", "-o", "o.png"}, 1, "has only 2 half-moves"},
      {{"render", "g.chx", "--ply", "10000000", "-o", "o.png"}, 2, "--ply is 0 to 9,999,999"},
      {{"render", "g.chx", "--ply", "", "-o", "o.png"}, 2, "--ply needs a number"},
      // A number option is only one of the commands that take it.
      {{"html", "g.chx", "-o", "o.html", "--delay", "500"}, 2, "unknown option --delay"},
      {{"render", "g.chx", "--game", "1", "-o", "o.png"}, 2, "unknown option --game"},
      {{"check", "g.chx", "--ply", "1"}, 2, "unknown option --ply"},
      // Empty values.
      {{"animate", "g.chx", "-o", ""}, 2, "-o OUT.gif"},
      {{"import", "two.pgn", "--as", ""}, 2, "--as needs a stem"},
      {{"check", "--from", ""}, 1, "cannot read the list : No such file"},
  };
  for (const auto& c : cases) {
    // Rows share one folder and the same output names. A file left by an accepted row would make a
    // later row fail because the output exists, or break the check below that a refused command
    // wrote nothing. Removing a file that is not there is no error.
    for (const auto& out : {"o.gif", "o.html", "o.png"}) fs::remove(dir_.path() / out);
    const auto r = chxtool(c.args, dir_.path());
    EXPECT_EQ(r.status, c.status) << shown(c.args) << "\n" << r.err;
    // An empty `said` is found at position 0, so rows without a message do not check that standard
    // error is silent.
    EXPECT_NE(r.err.find(c.said), std::string::npos) << shown(c.args) << "\n" << r.err;
    // A refused command line must also point to the help and leave no output file behind.
    if (c.status == 2) {
      EXPECT_NE(r.err.find("(see chxtool "), std::string::npos) << shown(c.args) << r.err;
      for (const auto& out : {"o.gif", "o.html", "o.png"}) {
        EXPECT_FALSE(fs::exists(dir_.path() / out)) << shown(c.args);
      }
    }
  }
}

// The delays of a GIF's images, in centiseconds, and its last screen composited.
struct Gif {
  // One entry an image, in file order, with zeros kept; `waits` drops them.
  std::vector<int> delays;
  // Colour indices row by row, SWidth to a row, with -1 where no image has painted. Only indices
  // are kept, so comparing two screens does not compare their colour tables.
  std::vector<int> screen;
};

// A file that cannot be read is recorded as a failure and gives an empty or unpainted-free result:
// the function returns a value, so it cannot use a fatal ASSERT, and its caller runs on.
Gif read_gif(const fs::path& path) {
  Gif g;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  // The slurp decodes the whole file into memory; `ImageCount` and `SavedImages` are complete only
  // after it.
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << path << ": not a GIF";
    if (gif != nullptr) DGifCloseFile(gif, &error);
    return g;
  }
  g.screen.assign(static_cast<std::size_t>(gif->SWidth) * gif->SHeight, -1);
  for (int i = 0; i < gif->ImageCount; ++i) {
    GraphicsControlBlock control{};
    // An image with no transparent colour gets -1 here, which no pixel index equals, so the loop
    // below paints all of it.
    DGifSavedExtensionToGCB(gif, i, &control);
    g.delays.push_back(control.DelayTime);
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& at = image.ImageDesc;
    for (int y = 0; y < at.Height; ++y) {
      for (int x = 0; x < at.Width; ++x) {
        // The raster is as wide as its own image, while the screen has its own width and the image
        // an offset in it. On a screen 100 wide, pixel x 1, y 1 of an image 4 wide at Left 8, Top
        // 2 is read at 1 * 4 + 1 = 5 and painted at (2 + 1) * 100 + 8 + 1 = 309.
        const int index = image.RasterBits[y * at.Width + x];
        // A transparent pixel leaves what earlier images painted, so images must be taken in file
        // order.
        if (index != control.TransparentColor) {
          g.screen[static_cast<std::size_t>(at.Top + y) * gif->SWidth + at.Left + x] = index;
        }
      }
    }
  }
  // Closing frees the saved images, so everything the caller needs has been copied into `g` by
  // now.
  DGifCloseFile(gif, &error);
  return g;
}

// The delays a viewer waits: the images that hold none are shown with the next.
std::vector<int> waits(const Gif& g) {
  std::vector<int> out;
  for (const int d : g.delays) {
    if (d != 0) out.push_back(d);
  }
  return out;
}

// The longest delay is every frame's; the last frame's three of them, past the 16 bits a GIF
// gives one image's delay, are cut to what its one image holds.
TEST_F(Options, TheLongestDelayIsHeldWholeByEveryFrame) {
  // The same game is written with the shortest and the longest delay; the short one, where nothing
  // is cut, shows how many waits the long one must have.
  ASSERT_EQ(chxtool({"animate", "g.chx", "-o", "short.gif", "--delay", "20"}, dir_.path()).status,
            0);
  const auto r = chxtool({"animate", "g.chx", "-o", "long.gif", "--delay", "655350"}, dir_.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const Gif brief = read_gif(dir_.path() / "short.gif"), held = read_gif(dir_.path() / "long.gif");
  std::vector<int> brief_waits = waits(brief);
  // At least one frame must come before the last, or the comparison with all 2s below would
  // compare two empty lists.
  ASSERT_GE(brief_waits.size(), 2u);
  // 20 ms is 2 centiseconds, and the last frame is held for three of them.
  EXPECT_EQ(brief_waits.back(), 6);
  brief_waits.pop_back();
  EXPECT_EQ(brief_waits, std::vector<int>(brief_waits.size(), 2));
  // The added 1 stands for the last wait popped above. Three times 65,535 is 196,605, too much for
  // 16 bits, so the last wait is 65,535 like the others.
  EXPECT_EQ(waits(held), std::vector<int>(brief_waits.size() + 1, 65'535));
  EXPECT_EQ(held.screen, brief.screen) << "what holds the delay changes nothing shown";
}

TEST_F(Options, ListsAreLinesOrNulSeparatedAndANulInALineIsAnError) {
  dir_.write("b.chx", "1. d4 d5\n2. c4 c6\n");
  dir_.write("new\nline.chx", "1. c4\n");
  const std::string long_name(5000, 'x');
  const std::string both = "g.chx: ok, 2 half-moves\nb.chx: ok, 4 half-moves\n";
  // Lists with a NUL give their length, because a string made from the bare literal would end at
  // the first NUL: "g.chx\0b.chx\0" is 6 + 6 = 12 bytes. The row with two NULs together shows that
  // an empty name is passed over.
  const struct {
    std::string list;
    std::vector<std::string> args;  // after check
    int status;
    std::string out, err;
  } cases[] = {
      {std::string("g.chx\0b.chx\0", 12),
       {"--from", "list"},
       1,
       "",
       "cannot read the list list: line 1 holds a NUL byte (-0 reads names separated by NUL)"},
      {std::string("g.chx\nb.chx\0\n", 13), {"--from", "list"}, 1, "", "line 2 holds a NUL byte"},
      {std::string("g.chx\0b.chx\0", 12),
       {"-"},
       1,
       "",
       "cannot read the list on standard input: line 1 holds a NUL byte"},
      {std::string("g.chx\0b.chx\0", 12), {"--from", "list", "-0"}, 0, both, ""},
      {std::string("g.chx\0b.chx\0", 12), {"-0", "--from", "list"}, 0, both, ""},
      {std::string("g.chx\0b.chx", 11), {"--null", "-"}, 0, both, ""},
      {std::string("g.chx\0\0b.chx\0", 13), {"-", "-0"}, 0, both, ""},
      // Without -0 a line's carriage return is no part of the name; with it, it is.
      {"g.chx\r\nb.chx\r\n", {"--from", "list"}, 0, both, ""},
      {"g.chx\n" + long_name + "\n",
       {"--from", "list"},
       1,
       "",
       "line 2 is longer than a file name can be"},
      {std::string("g.chx\0", 6) + long_name,
       {"--from", "list", "-0"},
       1,
       "",
       "name 2 is longer than a file name can be"},
      // The names on the command line and in lists keep their order.
      {"b.chx\n", {"g.chx", "--from", "list"}, 0, both, ""},
      {"g.chx\n", {"-", "b.chx"}, 0, both, ""},
  };
  for (const auto& c : cases) {
    // Each list is both written to a file and given as standard input, so one table serves `--from
    // list` and `-`.
    dir_.write("list", c.list);
    std::vector<std::string> argv = {CHXTOOL_EXE, "check"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = boardvue::testing::run_command(argv, c.list, dir_.path());
    EXPECT_EQ(r.status, c.status) << shown(c.args) << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << shown(c.args);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << shown(c.args) << "\n" << r.err;
  }
  // With -0 a name is whatever comes between the NULs.
  dir_.write("list", std::string("new\nline.chx\0", 13));
  const auto newline = chxtool({"check", "--from", "list", "-0"}, dir_.path());
  EXPECT_EQ(newline.status, 0) << newline.err;
  EXPECT_NE(newline.out.find("line.chx: ok, 1 half-moves"), std::string::npos) << newline.out;
  // Seven bytes: the five of the name, the carriage return and the NUL. With -0 the carriage
  // return stays in the name, and no such file exists.
  dir_.write("list", std::string("g.chx\r\0", 7));
  EXPECT_EQ(chxtool({"check", "--from", "list", "-0"}, dir_.path()).status, 1)
      << "g.chx\\r is not g.chx";
}

// find -print0 | export: each game under its own name, or nothing when the list is read as
// lines.
TEST_F(Options, ExportWritesEachGameOfANulSeparatedListUnderItsName) {
  dir_.write("b.chx", "1. d4 d5\n");
  dir_.write("list", std::string("g.chx\0b.chx\0", 12));
  const auto as_lines = chxtool({"export", "--from", "list", "-o", "lines"}, dir_.path());
  EXPECT_EQ(as_lines.status, 1);
  EXPECT_NE(as_lines.err.find("line 1 holds a NUL byte"), std::string::npos) << as_lines.err;
  // The folder may be missing or empty; it is listed only once it is known to exist.
  EXPECT_TRUE(!fs::exists(dir_.path() / "lines") || files_in(dir_.path() / "lines").empty());

  const auto r = chxtool({"export", "--from", "list", "-0", "-o", "pgn"}, dir_.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(dir_.read("pgn/g.pgn").find("1. e4 e5"), std::string::npos) << dir_.read("pgn/g.pgn");
  EXPECT_NE(dir_.read("pgn/b.pgn").find("1. d4 d5"), std::string::npos) << dir_.read("pgn/b.pgn");
}

// Help, the version and usage messages that cannot be written end in status 1, with a
// message when it was standard output that failed.
TEST(OptionWrites, HelpVersionAndUsageThatCannotBeWrittenFail) {
  ScratchDir dir;
  const std::string tool = CHXTOOL_EXE;
  const struct {
    std::string args;
    int status;  // when the output can be written
  } cases[] = {
      {"--help", 0},        {"-h", 0},          {"help", 0},
      {"help import", 0},   {"help nosuch", 2}, {"--version", 0},
      {"import --help", 0}, {"export -h", 0},   {"check --help", 0},
      {"render --help", 0}, {"list --help", 0}, {"animate --help", 0},
      {"html --help", 0},
  };
  for (const auto& c : cases) {
    // The shell splits `args` into words and, further down, does the redirection; `exec` puts the
    // tool in its place, so the status is the tool's own.
    const auto fine = boardvue::testing::run_command(
        {"/bin/sh", "-c", "exec '" + tool + "' " + c.args}, "", dir.path());
    EXPECT_EQ(fine.status, c.status) << c.args;
    EXPECT_FALSE(fine.out.empty()) << c.args;
    const auto full = boardvue::testing::run_command(
        {"/bin/sh", "-c", "exec '" + tool + "' " + c.args + " >/dev/full"}, "", dir.path());
    // Each write to /dev/full fails with "No space left on device". The failed write decides the
    // status, even for `help nosuch`, which otherwise ends in 2.
    EXPECT_EQ(full.status, 1) << c.args;
    EXPECT_EQ(full.err, "chxtool: cannot write standard output: No space left on device\n")
        << c.args;
  }
  // Usage messages go to standard error: when that fails, nothing can be said.
  for (const std::string args : {"", "frobnicate", "import --bogus",
                                 "animate g.chx -o g.gif "
                                 "--delay 5"}) {
    const auto fine = boardvue::testing::run_command(
        {"/bin/sh", "-c", "exec '" + tool + "' " + args}, "", dir.path());
    // The last of these names a g.chx that this test never writes; the delay of 5, under the limit
    // of 20, is what gets it status 2.
    EXPECT_EQ(fine.status, 2) << args;
    EXPECT_FALSE(fine.err.empty()) << args;
    const auto full = boardvue::testing::run_command(
        {"/bin/sh", "-c", "exec '" + tool + "' " + args + " 2>/dev/full"}, "", dir.path());
    // Only the status can be checked here, as the message itself had nowhere to go.
    EXPECT_EQ(full.status, 1) << args;
  }
}

}  // namespace
}  // namespace boardvue::chxtool::testing
