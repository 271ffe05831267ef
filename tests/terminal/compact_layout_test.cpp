/*
 * Checks the layout a SymbolRenderer uses when the terminal is too small for the full screen:
 * replayed frames are rendered to escape sequences, a TerminalModel applies those, and the model's
 * cells are compared with the frame. Frame cells count from 1 and model cells from 0, so the
 * expectations carry fixed offsets between the two. One test keeps a single renderer and model
 * across the frames, since the renderer sends only differences after its first drawing; the others
 * start from a new renderer. Sizes just below the limit, and a renderer without a board layout,
 * must fall back to the request to enlarge the terminal.
 */
#include "platform/terminal/compact_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/palette.h"
#include "platform/terminal/frame_renderer.h"
#include "replay/screen.h"
#include "terminal/replay_frames.h"
#include "terminal/terminal_model.h"

namespace boardvue::platform::terminal {
namespace {

using testing::replay_frames;
using testing::replay_frames_of;
using testing::TerminalModel;

struct Size {
  int columns, rows;
};

// Packs the palette entry as 0xRRGGBB, the form in which the model is expected to report
// truecolour cells: red 1, green 2, blue 3 give 0x010203.
std::int64_t rgb_of(int vga) {
  const Rgb& c = vga_palette[std::size_t(vga)];
  return std::int64_t(c.r) << 16 | c.g << 8 | c.b;
}

std::unique_ptr<SymbolRenderer> compact_renderer() {
  auto renderer = std::make_unique<SymbolRenderer>(ColourMode::truecolour, BoardStyle::glyphs);
  // Without the board layout the renderer falls back to the scaled screen, so this has to come
  // before the first render.
  renderer->set_board_layout(board_layout());
  return renderer;
}

// The renderer is new on each call, so the output is a full drawing, which lets the result serve
// as the reference for a screen built up in steps.
TerminalModel compact_shown(const Framebuffer& frame, Size size) {
  std::string out;
  compact_renderer()->render(frame, size.columns, size.rows, 0, 0, out);
  TerminalModel model(size.columns, size.rows);
  model.apply(out);
  EXPECT_EQ(model.unknown_sequences(), 0);
  EXPECT_EQ(model.written_outside(), 0);
  return model;
}

// The written text of `length` cells of the frame from (row, column), both from 1.
std::string frame_text(const Framebuffer& frame, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) {
    const TextCell& cell = frame.cell(row, c);
    // A cell not marked as written counts as a space, whatever character it holds.
    text += cell.written ? static_cast<char>(cell.character) : ' ';
  }
  return text;
}

// `length` cells of the model from (row, column), going on in the next rows past `width`.
std::string wrapped_text(const TerminalModel& model, int row, int column, int width, int length) {
  std::string text;
  // With a width of 19, cell 18 is the last of the first row and cell 19 the first of the next.
  for (int i = 0; i < length; ++i) text += model.text(row + i / width, column + i % width, 1);
  return text;
}

// The model's row of the panel that shows the frame's highlighted row, -1 if none.
int highlighted_panel_row(const Framebuffer& frame, int colour) {
  // The result is in the frame's numbering; callers subtract 3 for the model's row, so frame row 4
  // is model row 1.
  for (int row = 4; row <= 22; ++row) {
    if (frame.cell(row, 58).colour == colour) return row;
  }
  return -1;
}

class CompactSizes : public ::testing::TestWithParam<Size> {};

TEST_P(CompactSizes, ShowThePanelTheLabelsAndTheBoardAsText) {
  const Size size = GetParam();
  const std::vector<Framebuffer> frames = replay_frames();
  ASSERT_EQ(frames.size(), 11u);
  const Framebuffer& frame = frames[4];  // after 1. e4 e5 2. Nf3: Black to move
  const TerminalModel model = compact_shown(frame, size);
  // The panel is the last 22 columns of a screen at most 80 wide: it starts at 38 for 60 columns,
  // 48 for 70, and 58 for both 80 and 100.
  const int panel = std::min(size.columns, 80) - 22;

  EXPECT_EQ(model.text(0, panel + 3, 14), "  M O V E S   ");
  for (int row = 4; row <= 22; ++row) {
    EXPECT_EQ(model.text(row - 3, panel, 22), frame_text(frame, row, 57, 22)) << row;
  }
  EXPECT_EQ(model.text(4, panel, 22), " 2 Nf3 Nc6            ");
  // The highlighted row in the frame's highlight colour, the others in white.
  const int highlighted = highlighted_panel_row(frame, 14);
  ASSERT_GT(highlighted, 0);
  for (int row = 4; row <= 22; ++row) {
    const std::string text = model.text(row - 3, panel, 22);
    // Only spaces come before the character found, one byte each, so its index in the string is
    // also its column offset.
    const std::size_t shown = text.find_first_not_of(' ');
    // A blank row has no character whose colour could be checked.
    if (shown == std::string::npos) continue;
    EXPECT_EQ(model.at(row - 3, panel + int(shown)).fg, rgb_of(row == highlighted ? 14 : 15))
        << row;
  }

  EXPECT_EQ(model.text(0, 18, 13), " Whoes Move? ");
  EXPECT_EQ(model.text(1, 18, 13), " BLACKs Move ");
  EXPECT_EQ(model.at(1, 19).fg, rgb_of(15));
  EXPECT_EQ(model.text(3, 18, 11), " Last Move ");
  const std::string last_move = frame_text(frame, 29, 60, 21);
  // Keeps the next comparison from passing on two blank texts.
  ASSERT_NE(last_move.find_first_not_of(' '), std::string::npos);
  // One column stays free before the panel. At 60 columns that leaves 19, so the 21 characters run
  // on into row 5; at 80 they fit in row 4.
  EXPECT_EQ(wrapped_text(model, 4, 18, panel - 1 - 18, 21), last_move);
  EXPECT_EQ(model.text(10, 0, 37), frame_text(frame, 29, 9, 37));

  // Squares of two cells, the piece in the right one; the ranks' digits and files' letters.
  EXPECT_EQ(model.at(0, 1).character, U'\u265C');
  // Both kings use the same filled symbol, so only the foreground colour tells the sides apart.
  EXPECT_EQ(model.at(0, 9).character, U'\u265A');
  EXPECT_EQ(model.at(7, 9).character, U'\u265A');
  EXPECT_EQ(model.at(7, 9).fg, rgb_of(15));
  EXPECT_NE(model.at(0, 9).fg, model.at(7, 9).fg);
  EXPECT_NE(model.at(0, 0).bg, model.at(0, 2).bg);
  EXPECT_EQ(model.at(0, 0).bg, model.at(0, 1).bg);
  EXPECT_EQ(model.at(0, 0).bg, model.at(1, 2).bg);
  // A square's right cell is at twice the file's index plus 1, in row 8 minus the rank: e4 gives 4
  // * 2 + 1 = 9 and 8 - 4 = 4.
  EXPECT_EQ(model.at(4, 9).character, U'\u265F');   // e4
  EXPECT_EQ(model.at(5, 11).character, U'\u265E');  // f3
  EXPECT_EQ(model.at(0, 16).character, U'8');
  EXPECT_EQ(model.at(7, 16).character, U'1');
  EXPECT_EQ(model.text(8, 0, 17), " A B C D E F G H ");

  // The extents are read from the renderer itself, which compact_shown does not hand back.
  const auto renderer = compact_renderer();
  std::string out;
  renderer->render(frame, size.columns, size.rows, 0, 0, out);
  EXPECT_EQ(renderer->rows_drawn(), 20);
  EXPECT_EQ(renderer->columns_drawn(), std::min(size.columns, 80));
}

INSTANTIATE_TEST_SUITE_P(SmallTerminals, CompactSizes,
                         ::testing::Values(Size{80, 24}, Size{60, 20}, Size{70, 29},
                                           Size{100, 25}));

TEST(CompactLayout, StepsSendLittleAndLeaveWhatAFullDrawingWould) {
  const std::vector<Framebuffer> frames = replay_frames();
  for (const Size size : {Size{80, 24}, Size{60, 20}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    // Kept for the whole replay, so that later frames are sent as changes to what the model
    // already shows.
    auto renderer = compact_renderer();
    TerminalModel model(size.columns, size.rows);
    for (std::size_t i = 0; i < frames.size(); ++i) {
      std::string out;
      renderer->render(frames[i], size.columns, size.rows, 0, 0, out);
      model.apply(out);
      const TerminalModel fresh = compact_shown(frames[i], size);
      EXPECT_TRUE(model == fresh) << "frame " << i << ": " << model.first_difference(fresh);
      // The first frame is a full drawing and is exempt from the size limit.
      if (i > 0) {
        EXPECT_LE(out.size(), 1024u) << "step " << i;
      }
    }
    std::string again;
    renderer->render(frames.back(), size.columns, size.rows, 0, 0, again);
    EXPECT_EQ(again, "");
  }
}

TEST(CompactLayout, AnErrorMarkShowsAsThePcScreenShowsIt) {
  const std::vector<Framebuffer> frames = replay_frames_of("1. e4 Zz5\n2. d4 d5\n", 4);
  ASSERT_FALSE(frames.empty());
  Framebuffer frame = frames.back();
  const int marked = highlighted_panel_row(frame, 12);
  ASSERT_GT(marked, 0) << "no row in the error colour";
  // A take-back's mark of a three-digit code, one column further left and one longer, ends
  // in the screen's column 78.
  const std::string back_mark = "<-ERR112";
  // The eight characters fill frame columns 71 to 78. The row's text starts at column 57, so the
  // mark begins at index 14.
  for (std::size_t i = 0; i < back_mark.size(); ++i)
    frame.put_char(marked, 71 + int(i), static_cast<unsigned char>(back_mark[i]), 12, 0);
  const std::string row_text = frame_text(frame, marked, 57, 22);
  ASSERT_EQ(row_text.substr(14), back_mark) << row_text;
  for (const Size size : {Size{80, 24}, Size{60, 20}}) {
    const TerminalModel model = compact_shown(frame, size);
    const int panel = size.columns - 22;
    EXPECT_EQ(model.text(marked - 3, panel, 22), row_text);
    const int mark = int(row_text.find("<-ERR"));
    EXPECT_EQ(model.at(marked - 3, panel + mark).fg, rgb_of(12));
  }
}

TEST(CompactLayout, TheDiagnosticsLineGoesOnUnderTheTitle) {
  Framebuffer frame = replay_frames().front();
  std::string line;
  // The rows hold 37 letters, not a multiple of 26, so the second starts with 'l' and a misplaced
  // or repeated row would show.
  for (int i = 0; i < 71; ++i) line += static_cast<char>('a' + i % 26);
  for (int i = 0; i < 71; ++i) frame.put_char(30, 10 + i, line[std::size_t(i)], 11, 0);
  const TerminalModel model = compact_shown(frame, {60, 20});
  // The 71 letters fill row 11 and the first 34 cells of row 12.
  EXPECT_EQ(wrapped_text(model, 11, 0, 37, 71), line);
  EXPECT_EQ(model.at(11, 0).fg, rgb_of(11));
  // Nothing of the band's pattern where no text was written.
  const TerminalModel plain = compact_shown(replay_frames().front(), {60, 20});
  EXPECT_EQ(plain.text(11, 0, 37), std::string(37, ' '));
}

TEST(CompactLayout, BelowSixtyByTwentyOrWithoutABoardTheScreenIsScaledWithTheRequest) {
  const Framebuffer frame = replay_frames().front();
  // Each size is one short of the minimum in a single direction, so the two limits are tested
  // separately.
  for (const Size size : {Size{59, 24}, Size{80, 19}}) {
    const TerminalModel model = compact_shown(frame, size);
    EXPECT_EQ(model.text(size.rows - 1, 0, 20), "Enlarge the terminal") << size.columns;
  }
  SymbolRenderer no_board(ColourMode::truecolour, BoardStyle::glyphs);
  std::string out;
  // 70x24 is large enough for the compact layout, so here only the absent board layout causes the
  // fallback.
  no_board.render(frame, 70, 24, 0, 0, out);
  TerminalModel model(70, 24);
  model.apply(out);
  EXPECT_EQ(model.text(23, 0, 20), "Enlarge the terminal");
}

}  // namespace
}  // namespace boardvue::platform::terminal
