/*
 * Drives key reads, line input, screen clearing and snapshots with no window. A Session takes the
 * input bytes up front and collects what is written to the console, and running out of input shows
 * up as a ProgramExit exception. The first snapshot test draws in graphics mode and lets the key
 * reads that follow write numbered files, then compares an image with the framebuffer; the dump
 * test needs no Session, just a Framebuffer of its own.
 */
#include "platform/headless.h"

#include <gtest/gtest.h>

#include <string>

#include "display/gfx.h"
#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/palette.h"
#include "platform/snapshot.h"
#include "support/harness.h"

namespace boardvue::platform {
namespace {

using boardvue::testing::ProgramExit;
using boardvue::testing::Session;
using namespace std::string_literals;

TEST(Headless, KeysAreBytesAndExtendedKeysTwoReads) {
  // The s suffix keeps the zero bytes; a plain C string would end at the first one.
  Session session("d\x1b\0\x50\0\x77"s);
  EXPECT_EQ(read_key(), 'd');
  EXPECT_EQ(read_key(), 0x1b);
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(read_scan_code(), 0x50);
  // A single-key wait takes the 0 alone; its scan code is what the next read gets.
  EXPECT_EQ(read_key(), 0);
  EXPECT_EQ(read_key(), 0x77);
  EXPECT_EQ(session.output(), "");
}

TEST(Headless, TypedLinesAreEchoedAndCut) {
  struct Case {
    std::string input;
    std::size_t size;
    std::string line;
    std::string echo;
  };
  // A size of 4 leaves room for three characters and the terminator, yet the echo shows the whole
  // typed line. A CR is dropped before LF but kept elsewhere, and a last line without LF is still
  // returned and echoed with one.
  const Case cases[] = {
      {"game1\r\n", 90, "game1", "game1\n"},
      {"a\rb\n", 90, "a\rb", "a\rb\n"},
      {"back\x08space\n", 90, "back\x08space", "back\x08space\n"},
      {"abcdefgh\n", 4, "abc", "abcdefgh\n"},
      {"nul\0rest\n"s, 90, "nul", "nul\0rest\n"s},
      {"\n", 90, "", "\n"},
      {"last", 90, "last", "last\n"},
  };
  for (const Case& c : cases) {
    const bool ended = c.input.back() == '\n';
    // The extra x is a sentinel: reading it next proves that the line was consumed up to its LF
    // and no further.
    Session session(ended ? c.input + "x" : c.input);
    char buffer[90];
    read_line(buffer, c.size);
    EXPECT_EQ(std::string(buffer), c.line);
    EXPECT_EQ(session.output(), c.echo);
    // The rest of a cut line is consumed with it.
    if (ended) {
      EXPECT_EQ(read_key(), 'x');
    }
  }
}

TEST(Headless, EndOfInputEndsTheProgramWithStatusZero) {
  // Kind 0 runs dry in a key read, kind 1 in a line read, and kind 2 between a 0 and the scan code
  // that should follow it.
  for (int kind = 0; kind < 3; ++kind) {
    Session session(kind == 2 ? "\0"s : ""s);
    // No exit leaves -1 here, so a call that simply returns fails the check.
    int status = -1;
    try {
      if (kind == 0) read_key();
      if (kind == 1) {
        char buffer[8];
        read_line(buffer, sizeof buffer);
      }
      if (kind == 2) {
        read_key();
        read_scan_code();
      }
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, 0) << kind;
  }
}

TEST(Headless, ClearIsAFormFeedOnlyInTextMode) {
  Session session;
  console_write("menu\n");
  gfx_clear_screen();
  ASSERT_NE(gfx_enter_graphics(), 0);
  gfx_clear_screen();
  gfx_leave_graphics();
  // Two clears but one form feed: the clear made in graphics mode adds nothing to the output.
  EXPECT_EQ(session.output(), "menu\n\f");
}

TEST(Headless, TextDisplayHasNoGraphics) {
  Session session("", false);
  EXPECT_EQ(gfx_enter_graphics(), 0);
  EXPECT_FALSE(graphics_on());
}

TEST(Snapshot, OnePairPerFirstKeyByteInGraphicsMode) {
  boardvue::testing::ScratchDir dir;
  const std::string prefix = (dir.path() / "shots" / "s").string();
  std::filesystem::create_directory(dir.path() / "shots");
  // The a is read in text mode. Then b gives pair 0001, the 0 gives 0002, its scan code 0x50 gives
  // none, and q gives 0003.
  Session session("ab\0\x50q"s, true, prefix);
  read_key();  // text mode: no snapshot
  ASSERT_NE(gfx_enter_graphics(), 0);
  gfx_set_colour(12);
  gfx_fill_rect(10, 20, 30, 40);
  gfx_set_text_cell(2, 5);
  gfx_set_text_colour(14);
  gfx_write_text("Hi\xb3");
  read_key();
  read_key();
  read_scan_code();  // no snapshot before a scan code
  read_key();
  for (const char* n : {"0001", "0002", "0003"}) {
    EXPECT_TRUE(std::filesystem::exists(prefix + "-" + n + ".png")) << n;
    EXPECT_TRUE(std::filesystem::exists(prefix + "-" + n + ".txt")) << n;
  }
  EXPECT_FALSE(std::filesystem::exists(prefix + "-0004.png"));

  const auto image = boardvue::testing::read_png(prefix + "-0001.png");
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  EXPECT_EQ(image.bit_depth, 4);
  EXPECT_EQ(image.colour_type, 3);
  ASSERT_EQ(image.palette.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(image.palette[i],
              (std::array<std::uint8_t, 3>{vga_palette[i].r, vga_palette[i].g, vga_palette[i].b}));
  }
  // The first image can be compared with the present framebuffer because nothing is drawn after
  // the read that saved it.
  const auto& fb = framebuffer();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(image.at(x, y), fb.pixel(x, y)) << x << "," << y;
  EXPECT_EQ(image.at(10, 20), 12);
  EXPECT_EQ(image.at(30, 40), 12);
  EXPECT_EQ(image.at(31, 40), 0);
}

TEST(Snapshot, TextDumpShowsCharactersAndColours) {
  Framebuffer fb;
  fb.put_char(1, 1, 'A', 2, 0);
  fb.put_char(1, 80, 0x01, 15, 0);
  fb.put_char(30, 2, 0xB3, 12, 0);
  fb.put_char(2, 1, ' ', 10, 0);
  const std::string dump = text_dump(fb);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // After the loop, start is one past the last line end, which is how the check below sees that no
  // text follows it.
  for (std::size_t end; (end = dump.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(dump.substr(start, end - start));
  // Thirty rows of characters, one empty line, then thirty rows of colours.
  ASSERT_EQ(lines.size(), 61u);
  EXPECT_EQ(start, dump.size());  // the dump ends with a line end
  EXPECT_EQ(lines[0], "A" + std::string(78, ' ') + "\u263A");
  EXPECT_EQ(lines[29], " \u2502" + std::string(78, ' '));
  EXPECT_EQ(lines[30], "");
  // A colour is one hex digit, so 15 shows as f, and a dot stands for a cell never written.
  EXPECT_EQ(lines[31], "2" + std::string(78, '.') + "f");
  // The blank written in colour 10 cannot be told from an unwritten cell in the character part,
  // but shows as a here.
  EXPECT_EQ(lines[32], "a" + std::string(79, '.'));
  EXPECT_EQ(lines[60], "." + std::string("c") + std::string(78, '.'));
  for (int i = 1; i < 29; ++i) EXPECT_EQ(lines[i], std::string(80, ' ')) << i;
}

}  // namespace
}  // namespace boardvue::platform
