/*
 * Draws framebuffers with SymbolRenderer and feeds the bytes to a TerminalModel, so the tests
 * judge the cells a user would see and seldom the escape sequences themselves. The helper shown
 * gives the reference picture: a new renderer, which knows of no earlier frame, drawing into an
 * empty model. A renderer kept from frame to frame sends differences, so its output makes sense
 * only to a model of the same size that was given its earlier output too. The replay tests pair
 * one such renderer and model and compare them with a new drawing after each frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/program.h"
#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/frame_renderer.h"
#include "replay/screen.h"
#include "support/harness.h"
#include "terminal/replay_frames.h"
#include "terminal/terminal_model.h"

namespace boardvue::platform::terminal {
namespace {

using testing::ModelCell;
using testing::replay_frames;
using testing::TerminalModel;

const FillMask solid = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Fills text cell (row, column), both from 1, with one colour.
void fill_cell(Framebuffer& frame, int row, int column, std::uint8_t colour) {
  // Cells are 8x16 pixels and fill_rect takes inclusive corners, hence the -1: row 6, column 1
  // covers x 0 to 7 and y 80 to 95.
  const int x = (column - 1) * cell_width, y = (row - 1) * cell_height;
  frame.fill_rect(x, y, x + cell_width - 1, y + cell_height - 1, colour, solid);
}

// The model gets the same size as the renderer, since cursor moves and clears mean something only
// at that size. The check for unknown sequences makes a test fail when the renderer sends
// something the model skips, as the cells could then be wrong unnoticed.
TerminalModel shown(const Framebuffer& frame, ColourMode mode, int columns = 80, int rows = 30) {
  SymbolRenderer renderer(mode);
  std::string out;
  renderer.render(frame, columns, rows, 0, 0, out);
  TerminalModel model(columns, rows);
  model.apply(out);
  EXPECT_EQ(model.unknown_sequences(), 0);
  return model;
}

// A null stands for an unset variable. COLORTERM wins when it names true colour, even with a plain
// "xterm"; another value, such as "yes", leaves the choice to TERM.
TEST(ColourMode, ComesFromColortermThenTerm) {
  struct Case {
    const char* colorterm;
    const char* term;
    ColourMode expected;
  };
  const Case cases[] = {
      {"truecolor", "xterm", ColourMode::truecolour},
      {"24bit", nullptr, ColourMode::truecolour},
      {nullptr, "xterm-256color", ColourMode::indexed256},
      {"yes", "tmux-256color", ColourMode::indexed256},
      {nullptr, "xterm", ColourMode::ansi16},
      {nullptr, "linux", ColourMode::ansi16},
      {nullptr, nullptr, ColourMode::ansi16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(colour_mode_for(c.colorterm, c.term), c.expected)
        << (c.colorterm ? c.colorterm : "-") << " " << (c.term ? c.term : "-");
  }
}

// put_char counts rows and columns from 1 and the model from 0, so the character put at (2, 60) is
// looked up at (1, 59).
TEST(SymbolRenderer, TextCellsShowTheirCharactersInTheirColours) {
  Framebuffer frame;
  frame.fill_rect(0, 0, screen_width - 1, screen_height - 1, 9, solid);
  frame.put_char(2, 60, 'M', 2, 0);
  frame.put_char(3, 1, 0xB3, 15, 0);
  frame.put_char(4, 1, 0x01, 14, 0);
  frame.put_char(5, 1, ' ', 15, 0);
  frame.put_char(6, 1, 'Z', 15, 0);
  fill_cell(frame, 6, 1, 12);  // a fill over text hides it

  const TerminalModel model = shown(frame, ColourMode::ansi16);
  EXPECT_EQ(model.at(1, 59), (ModelCell{U'M', 2, 0}));
  EXPECT_EQ(model.at(2, 0), (ModelCell{U'\u2502', 15, 0}));
  EXPECT_EQ(model.at(3, 0), (ModelCell{U'\u263A', 11, 0}));
  EXPECT_EQ(model.at(4, 0).character, U' ');
  EXPECT_EQ(model.at(4, 0).bg, 0);
  EXPECT_EQ(model.at(5, 0).character, U' ');
  EXPECT_EQ(model.at(5, 0).bg, 9);  // VGA light red
  EXPECT_EQ(model.at(0, 0).character, U' ');
  EXPECT_EQ(model.at(0, 0).bg, 12);  // VGA light blue
}

// The two orders swap the bits for blue (1) and red (4) and keep green (2) and bright (8): VGA 6
// is 4+2 and becomes 1+2 = 3, VGA 9 is 8+1 and becomes 8+4 = 12.
TEST(SymbolRenderer, SixteenColoursAreTheAnsiColoursOfTheVgaOnes) {
  // VGA 0..15 as ANSI: blue 4, green 2, cyan 6, red 1, magenta 5, brown 3, grey 7, dark grey
  // 8, then the bright ones likewise.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  Framebuffer frame;
  for (int vga = 0; vga < 16; ++vga) {
    // Black is put on white, since black on black would show nothing; the last check of the test
    // looks at that white background.
    frame.put_char(1, 1 + vga, 'X', static_cast<std::uint8_t>(vga), vga == 0 ? 15 : 0);
    fill_cell(frame, 2, 1 + vga, static_cast<std::uint8_t>(vga));
  }
  const TerminalModel model = shown(frame, ColourMode::ansi16);
  for (int vga = 0; vga < 16; ++vga) {
    EXPECT_EQ(model.at(0, vga).character, U'X') << vga;
    EXPECT_EQ(model.at(0, vga).fg, ansi[vga]) << vga;
    EXPECT_EQ(model.at(1, vga).bg, ansi[vga]) << vga;
  }
  EXPECT_EQ(model.at(0, 0).bg, 15);
}

TEST(SymbolRenderer, OtherModesGiveThePaletteColour) {
  Framebuffer frame;
  frame.put_char(1, 1, 'A', 14, 0);
  fill_cell(frame, 1, 2, 9);
  const TerminalModel truecolour = shown(frame, ColourMode::truecolour);
  EXPECT_EQ(truecolour.at(0, 0), (ModelCell{U'A', 0xFFFF55, 0x000000}));
  EXPECT_EQ(truecolour.at(0, 1).bg, 0x5555FF);
  // The colour cube starts at 16 and has six levels a channel, so an index is 16 + 36r + 6g + b.
  // Yellow FFFF55 has its nearest levels at 5, 5, 1: 16 + 180 + 30 + 1 = 227. Blue 5555FF gives 1,
  // 1, 5: 16 + 36 + 6 + 5 = 63.
  const TerminalModel indexed = shown(frame, ColourMode::indexed256);
  EXPECT_EQ(indexed.at(0, 0), (ModelCell{U'A', 227, 16}));  // ffff5f on 000000
  EXPECT_EQ(indexed.at(0, 1).bg, 63);                       // 5f5fff
}

// A cell split in halves can be drawn in two ways that look the same: one half's block in its
// colour, or the other half's block with foreground and background exchanged. Either is accepted,
// as long as the colours go with the block chosen.
TEST(SymbolRenderer, PicturesBecomeBlockSymbols) {
  Framebuffer frame;
  frame.fill_rect(0, 0, 7, 7, 15, solid);   // cell (1,1): white above, black below
  frame.fill_rect(8, 0, 11, 15, 4, solid);  // cell (1,2): red left half
  const TerminalModel model = shown(frame, ColourMode::truecolour);
  const ModelCell upper = model.at(0, 0);
  if (upper.character == U'\u2580') {
    EXPECT_EQ(upper.fg, 0xFFFFFF);
    EXPECT_EQ(upper.bg, 0x000000);
  } else {
    EXPECT_EQ(upper.character, U'\u2584');
    EXPECT_EQ(upper.fg, 0x000000);
    EXPECT_EQ(upper.bg, 0xFFFFFF);
  }
  const ModelCell left = model.at(0, 1);
  if (left.character == U'\u258C') {
    EXPECT_EQ(left.fg, 0xAA0000);
    EXPECT_EQ(left.bg, 0x000000);
  } else {
    EXPECT_EQ(left.character, U'\u2590');
    EXPECT_EQ(left.fg, 0x000000);
    EXPECT_EQ(left.bg, 0xAA0000);
  }
}

TEST(SymbolRenderer, SendsOnlyWhatChangedAndRepaintsWhenTheScreenIsLost) {
  Framebuffer frame;
  frame.fill_rect(0, 0, 400, 400, 10, solid);
  frame.put_char(2, 60, 'M', 2, 0);
  SymbolRenderer renderer(ColourMode::truecolour);
  std::string first, again;
  renderer.render(frame, 80, 30, 0, 0, first);
  renderer.render(frame, 80, 30, 0, 0, again);
  EXPECT_EQ(again, "");

  frame.put_char(2, 60, 'N', 2, 0);
  std::string changed;
  renderer.render(frame, 80, 30, 0, 0, changed);
  // One changed character may cost a cursor move, its colours and itself. The move takes 7 bytes
  // and the letter 1, so the limit of 30 leaves 22 for colours. Searching backwards from position
  // 0 tests that the output begins with the move.
  EXPECT_EQ(changed.rfind("\x1b[2;60H", 0), 0u);
  EXPECT_EQ(changed.back(), 'N');
  EXPECT_LE(changed.size(), 30u);

  // After this the renderer may not count on anything it sent before. The model below starts
  // empty, so a cell missing from the repaint would keep its default and make the comparison fail.
  renderer.forget_screen();
  std::string repaint;
  renderer.render(frame, 80, 30, 0, 0, repaint);
  TerminalModel model(80, 30);
  model.apply(repaint);
  EXPECT_TRUE(model == shown(frame, ColourMode::truecolour));
}

TEST(SymbolRenderer, ASmallTerminalShowsTheWholeScreenScaledWithAHint) {
  Framebuffer frame;
  frame.fill_rect(0, 0, screen_width - 1, screen_height - 1, 9, solid);
  frame.fill_rect(0, 0, 319, 479, 10, solid);
  const TerminalModel model = shown(frame, ColourMode::truecolour, 60, 20);
  // 19 rows left for the picture: 50 x 19 cells keep its shape.
  EXPECT_EQ(model.text(19, 0, 20), "Enlarge the terminal");
  // The width of 50 comes from the height: 19 rows of 16 pixels are 304, which at 640:480 asks for
  // 405 pixels, or 50 whole cells of 8. The picture starts at the top left, so columns 0 to 49
  // hold it and column 50 on keeps the default background, -1.
  EXPECT_EQ(model.at(0, 0).bg, 0x55FF55);
  EXPECT_EQ(model.at(18, 49).bg, 0x5555FF);
  EXPECT_EQ(model.at(18, 50).bg, -1);
  EXPECT_EQ(model.at(0, 59).bg, -1);

  SymbolRenderer renderer(ColourMode::truecolour);
  std::string out;
  renderer.render(frame, 60, 20, 0, 0, out);
  // Emptied so that the next check sees the second drawing alone: an unchanged frame must cost
  // nothing when scaled, too.
  out.clear();
  renderer.render(frame, 60, 20, 0, 0, out);
  EXPECT_EQ(out, "");
  // Growing the terminal brings back one cell per text cell.
  frame.put_char(1, 1, 'A', 15, 0);
  // The same renderer now draws at another size. Its output goes to an empty model, so it has to
  // hold the whole screen and not a difference from the 60x20 one.
  renderer.render(frame, 80, 30, 0, 0, out);
  TerminalModel grown(80, 30);
  grown.apply(out);
  EXPECT_TRUE(grown == shown(frame, ColourMode::truecolour));
}

class ForwardSteps : public ::testing::TestWithParam<ColourMode> {};

// Ten steps make eleven frames with the first screen. Comparing after each frame, not just at the
// end, shows the step at which a leftover or missing cell first appears.
TEST_P(ForwardSteps, CostLittleAndLeaveWhatAFullDrawingWould) {
  const std::vector<Framebuffer> frames = replay_frames();
  ASSERT_EQ(frames.size(), 11u);

  SymbolRenderer renderer(GetParam());
  TerminalModel model(100, 35);
  double slowest_ms = 0;
  std::size_t largest = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    std::string out;
    // The clock runs around render alone, leaving out the model and the reference drawing. The
    // time is recorded as a property and has no limit.
    const auto start = std::chrono::steady_clock::now();
    renderer.render(frames[i], 100, 35, 0, 0, out);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    model.apply(out);
    const TerminalModel fresh = shown(frames[i], GetParam(), 100, 35);
    EXPECT_TRUE(model == fresh) << "frame " << i << ": " << model.first_difference(fresh);
    // The first frame paints the whole screen, so the size limits and the maxima begin with the
    // first step.
    if (i == 0) continue;
    if (took.count() > slowest_ms) slowest_ms = took.count();
    largest = std::max(largest, out.size());
    EXPECT_GT(out.size(), 0u) << "step " << i;
    EXPECT_LE(out.size(), 2048u) << "step " << i;
  }
  RecordProperty("slowest_step_ms", std::to_string(slowest_ms));
  RecordProperty("largest_step_bytes", std::to_string(largest));
  // Ten half moves have been played, so it is White's turn again.
  EXPECT_EQ(model.text(25, 59, 13), " WHITEs Move ");
}

INSTANTIATE_TEST_SUITE_P(AllColourModes, ForwardSteps,
                         ::testing::Values(ColourMode::ansi16, ColourMode::indexed256,
                                           ColourMode::truecolour));

TEST(LargerBoardSteps, LeaveWhatAFullDrawingWouldInEitherStyleAtEverySize) {
  const std::vector<Framebuffer> frames = replay_frames();
  ASSERT_EQ(frames.size(), 11u);
  struct Size {
    int columns, rows;
  };
  for (const BoardStyle style : {BoardStyle::glyphs, BoardStyle::blocks}) {
    for (const Size size : {Size{80, 30}, Size{120, 40}, Size{160, 60}}) {
      SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
      // Both renderers are set up here, with the same colours, style and board layout, so a
      // difference between the two models can come only from drawing step by step.
      const auto fresh_renderer = [&] {
        auto renderer = std::make_unique<SymbolRenderer>(ColourMode::indexed256, style);
        renderer->set_board_layout(board_layout());
        return renderer;
      };
      auto renderer = fresh_renderer();
      TerminalModel model(size.columns, size.rows);
      for (std::size_t i = 0; i < frames.size(); ++i) {
        std::string out;
        renderer->render(frames[i], size.columns, size.rows, 0, 0, out);
        model.apply(out);
        std::string whole;
        // The renderer made here lasts just for this statement, so each reference is drawn without
        // knowledge of the frame before.
        fresh_renderer()->render(frames[i], size.columns, size.rows, 0, 0, whole);
        TerminalModel fresh(size.columns, size.rows);
        fresh.apply(whole);
        EXPECT_TRUE(model == fresh) << "frame " << i << ": " << model.first_difference(fresh);
        if (i > 0) {
          EXPECT_GT(out.size(), 0u) << "step " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace boardvue::platform::terminal
