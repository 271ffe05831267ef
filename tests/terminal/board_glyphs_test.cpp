// The board in whole cells per square: glyphs at any size, block symbols on a larger terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/game_state.h"
#include "display/gfx.h"
#include "platform/framebuffer.h"
#include "platform/terminal/board_cells.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/frame_renderer.h"
#include "platform/terminal/square_picture.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_query.h"
#include "position/board.h"
#include "position/square_drawing.h"
#include "replay/screen.h"
#include "support/harness.h"
#include "terminal/terminal_model.h"

namespace boardvue::platform::terminal {
namespace {

using testing::ModelCell;
using testing::TerminalModel;

// Pixels in one quadrant whatever their colour; less the count of the colour shown there, this
// leaves the pixels drawn wrong.
int total_of(const std::array<int, 16>& counts) {
  int total = 0;
  for (const int count : counts) total += count;
  return total;
}

// Six kinds, so a running count from 0 to 11 picks the piece by its remainder mod 6 and the side
// by whether it is below 6: 7 gives kinds[1], a black Q.
constexpr char kinds[] = "KQRBNP";

// A square number runs up the files: square / 8 is the file and square % 8 the rank counted from
// the bottom, so 0 is the bottom left corner and 63 the top right.
struct Placed {
  std::int16_t square;
  char piece;
  bool white;
};

// The replay screen with every kind of piece of both sides once on a light and once on a dark
// square, and nothing else on the board.
class TwelvePieces : public ::testing::Test {
 protected:
  // Clears the board on the drawn screen, chooses the squares, then sets and draws the pieces, so
  // the frame buffer holds the picture the tests render.
  void SetUp() override {
    reset_game_state();
    ASSERT_NE(gfx_enter_graphics(), 0);
    draw_screen();
    for (Square& square : board) square.piece = 'x';
    int light = 0, dark = 0;
    for (std::int16_t s = 0; s < 64; ++s) {
      // A reference, so the increment below advances the counter for this square's own shade.
      int& count = board[s].shade == light_shade ? light : dark;
      // A full shade is skipped, not the end of the loop: the other shade may still lack pieces.
      // At the end placed_ holds 24 entries, twelve for each shade.
      if (count == 12) continue;
      placed_.push_back({s, kinds[count % 6], count < 6});
      ++count;
    }
    for (const Placed& p : placed_) {
      // draw_piece_at is given just the square, so piece and side have to be on the board before
      // the call.
      board[p.square].piece = p.piece;
      set_side(board[p.square], p.white);
      draw_piece_at(p.square);
    }
  }

  // Renders with a new renderer and plays the output into an empty model of the same size, so
  // nothing carries over from an earlier call. The row count goes to rows_drawn_ because the
  // renderer ends with the call; read it after the call it belongs to.
  TerminalModel shown(BoardStyle style, int columns, int rows) {
    SymbolRenderer renderer(ColourMode::truecolour, style);
    renderer.set_board_layout(board_layout());
    std::string out;
    renderer.render(framebuffer(), columns, rows, 0, 0, out);
    rows_drawn_ = renderer.rows_drawn();
    TerminalModel model(columns, rows);
    model.apply(out);
    EXPECT_EQ(model.unknown_sequences(), 0);
    return model;
  }

  // The cells of a square, top left first, at `rows_per_square`.
  static std::vector<ModelCell> square_cells(const TerminalModel& model, std::int16_t square,
                                             int rows_per_square) {
    // Screen rows run down while ranks run up, hence 7 - rank. At 3 rows per square, square 0
    // starts 21 rows below the margin and square 63 at the margin itself, 42 columns in.
    const int top = board_margin + (7 - square % 8) * rows_per_square;
    // A square is twice as many columns wide as it is rows high.
    const int left = board_margin + (square / 8) * 2 * rows_per_square;
    std::vector<ModelCell> cells;
    for (int row = top; row < top + rows_per_square; ++row) {
      for (int column = left; column < left + 2 * rows_per_square; ++column) {
        cells.push_back(model.at(row, column));
      }
    }
    return cells;
  }

  // Constructed before SetUp runs, so the headless display is in place by the time graphics mode
  // is entered.
  boardvue::testing::Session session_;
  std::vector<Placed> placed_;
  int rows_drawn_ = 0;
};

// The palette index a colour the model was given stands for, -1 for none.
int palette_index(std::int64_t ink) {
  for (int i = 0; i < 16; ++i) {
    if (ink == packed_rgb(i)) return i;
  }
  // The model gives -1 for a colour that was not set, which matches no palette entry and ends here
  // too.
  return -1;
}

// The colour the model shows in quadrant q (0 top left .. 3 bottom right) of a cell.
int shown_in(const ModelCell& cell, int q) {
  // A set bit q means the character inks that quadrant. A character with no quadrant mask gives a
  // negative value and counts as all background.
  const int mask = quadrants_of(cell.character);
  return palette_index(mask >= 0 && (mask >> q & 1) ? cell.fg : cell.bg);
}

// rows_per_square is the expected result for a terminal of that size, not an input to the
// renderer.
struct Size {
  int columns, rows, rows_per_square;
};
const Size glyph_sizes[] = {{80, 30, 3}, {120, 40, 4}, {200, 60, 6}};

// Works out from the frame buffer what a cell may show, without using the renderer's own method:
// count the colours in its four quadrants, check that the two shown are the commonest, then try
// all sixteen splits of the quadrants between them.
TEST_F(TwelvePieces, GlyphsDrawEverySquareFromItsPixelsInTheirTwoCommonestColours) {
  const Framebuffer& frame = framebuffer();
  const BoardLayout layout = board_layout();
  for (const Size& size : glyph_sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    const TerminalModel model = shown(BoardStyle::glyphs, size.columns, size.rows);
    // At 3 rows per square the screen takes 30 rows, and one more row per square adds eight: 38
    // rows at 4, 54 at 6.
    EXPECT_EQ(rows_drawn_, 30 + 8 * (size.rows_per_square - 3));
    const int rows = size.rows_per_square, columns = 2 * rows;
    for (std::int16_t s = 0; s < 64; ++s) {
      const std::vector<ModelCell> cells = square_cells(model, s, rows);
      // The same square numbering as in square_cells, here in pixels.
      const int left = layout.left + s / 8 * layout.square;
      const int top = layout.top + (7 - s % 8) * layout.square;
      for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
          SCOPED_TRACE("square " + std::to_string(s) + " cell " + std::to_string(row) + "," +
                       std::to_string(column));
          const ModelCell& cell = cells[std::size_t(row * columns + column)];
          // A space or a quadrant character has at most two colours, which the checks below rely
          // on.
          ASSERT_TRUE(cell.character == U' ' || quadrants_of(cell.character) >= 0)
              << std::hex << std::uint32_t(cell.character);
          // Pixel counts by quadrant, the square cut in halves of cells.
          std::array<std::array<int, 16>, 4> counts{};
          std::array<int, 16> total{};
          for (int q = 0; q < 4; ++q) {
            // A quadrant's end is computed just as the next one's start, so rounding leaves no gap
            // or overlap. A 48-pixel square at 3 rows per square would have 6 columns, thus 12
            // halves of 4 pixels across and 6 halves of 8 pixels down.
            const int x0 = (2 * column + q % 2) * layout.square / (2 * columns);
            const int x1 = (2 * column + q % 2 + 1) * layout.square / (2 * columns);
            const int y0 = (2 * row + q / 2) * layout.square / (2 * rows);
            const int y1 = (2 * row + q / 2 + 1) * layout.square / (2 * rows);
            for (int y = y0; y < y1; ++y) {
              for (int x = x0; x < x1; ++x) {
                ++counts[q][frame.pixel(left + x, top + y) & 15];
                ++total[frame.pixel(left + x, top + y) & 15];
              }
            }
          }
          std::array<int, 16> sorted = total;
          // Sorting through reverse iterators puts the largest count first.
          std::sort(sorted.rbegin(), sorted.rend());
          // The commonest colour always shows; the other only as the second commonest.
          const int a = palette_index(cell.bg);
          // A space shows no foreground, so its foreground colour is not looked at and the cell
          // counts as one colour.
          const int b = cell.character == U' ' ? a : palette_index(cell.fg);
          // Both index total below, so a colour outside the palette must stop the test here.
          ASSERT_GE(a, 0);
          ASSERT_GE(b, 0);
          // Ranked by pixel count, as either colour may be the foreground. The checks compare
          // counts rather than colour numbers, so any of several equally common colours will do.
          const int first = total[a] >= total[b] ? a : b, second = first == a ? b : a;
          EXPECT_EQ(total[first], sorted[0]);
          if (first != second) {
            EXPECT_EQ(total[second], sorted[1]);
          }
          for (int q = 0; q < 4; ++q) {
            const int shown = shown_in(cell, q);
            EXPECT_TRUE(shown == first || shown == second) << q;
          }
          // No split of the quadrants between the two leaves fewer pixels wrong.
          int other = -1;
          // A cell showing one colour is still measured against its runner-up, the lowest numbered
          // if several tie. When the pixels are all one colour there is none: other stays -1 and
          // the split loop is skipped.
          for (int i = 0; i < 16 && first == second && sorted[1] > 0; ++i) {
            if (i != first && total[i] == sorted[1] && other < 0) other = i;
          }
          const int pair_second = first != second ? second : other;
          int error = 0;
          // A pixel is wrong when its colour is not the one its quadrant shows: 20 matching pixels
          // out of 32 add 12.
          for (int q = 0; q < 4; ++q) error += total_of(counts[q]) - counts[q][shown_in(cell, q)];
          for (int mask = 0; mask < 16 && pair_second >= 0; ++mask) {
            int alternative = 0;
            for (int q = 0; q < 4; ++q) {
              alternative += total_of(counts[q]) - counts[q][(mask >> q & 1) ? first : pair_second];
            }
            // Equality is allowed, since different splits can leave the same number wrong.
            EXPECT_LE(error, alternative) << mask;
          }
        }
      }
    }
  }
}

// Checks what must remain recognisable after the reduction to two colours a cell: the square's
// shade, the piece's body, and a difference between White's and Black's piece of the same kind.
TEST_F(TwelvePieces, GlyphsShowBodyAndShadeAndTellTheSidesApart) {
  for (const Size& size : glyph_sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    const TerminalModel model = shown(BoardStyle::glyphs, size.columns, size.rows);
    for (const Placed& p : placed_) {
      SCOPED_TRACE(std::string(1, p.piece) + (p.white ? " white on " : " black on ") +
                   std::to_string(p.square));
      std::array<bool, 16> seen{};
      for (const ModelCell& cell : square_cells(model, p.square, size.rows_per_square)) {
        // The mask keeps the index inside the array, as -1 would become 15. The test above already
        // rejects such colours at these same sizes.
        for (int q = 0; q < 4; ++q) seen[std::size_t(shown_in(cell, q) & 15)] = true;
      }
      EXPECT_TRUE(seen[std::size_t(board[p.square].shade)]);
      EXPECT_TRUE(seen[p.white ? white_piece_colour : black_piece_colour]);
      // White's outline is dark enough to need cells of its own once they are small.
      if (p.white && size.rows_per_square == 6) {
        EXPECT_TRUE(seen[white_outline_colour]);
      }
    }
    for (const Placed& w : placed_) {
      for (const Placed& b : placed_) {
        if (!w.white || b.white || w.piece != b.piece) continue;
        // On different shades the cells would differ by the background alone, which would prove
        // nothing about the pieces.
        if (board[w.square].shade != board[b.square].shade) continue;
        EXPECT_NE(square_cells(model, w.square, size.rows_per_square),
                  square_cells(model, b.square, size.rows_per_square))
            << w.piece << " on " << w.square << " and " << b.square;
      }
    }
  }
}

// Unlike the glyph test, this compares different kinds as well as sides: all pairs among the
// twelve pieces on one shade.
TEST_F(TwelvePieces, LargerBlocksTellEveryPieceApart) {
  const TerminalModel model = shown(BoardStyle::blocks, 160, 60);
  ASSERT_EQ(rows_drawn_, 54);  // six rows of twelve cells a square
  for (std::size_t a = 0; a < placed_.size(); ++a) {
    for (std::size_t b = a + 1; b < placed_.size(); ++b) {
      if (board[placed_[a].square].shade != board[placed_[b].square].shade) continue;
      EXPECT_NE(square_cells(model, placed_[a].square, 6),
                square_cells(model, placed_[b].square, 6))
          << placed_[a].piece << placed_[a].white << " and " << placed_[b].piece << placed_[b].white
          << " on squares " << placed_[a].square << ", " << placed_[b].square;
    }
  }
}

TEST_F(TwelvePieces, LargerBlocksShowOnlyTheScreensOwnColours) {
  // 160x60 gives 6 rows and 12 columns a square, so the board spans the 48 rows and 96 columns
  // scanned below.
  const TerminalModel model = shown(BoardStyle::blocks, 160, 60);
  const auto palette_colour = [](std::int64_t ink) {
    for (int i = 0; i < 16; ++i) {
      if (ink == packed_rgb(i)) return true;
    }
    return false;
  };
  for (int row = board_margin; row < board_margin + 48; ++row) {
    for (int column = board_margin; column < board_margin + 96; ++column) {
      const ModelCell& cell = model.at(row, column);
      EXPECT_TRUE(palette_colour(cell.bg)) << row << "," << column << ": " << std::hex << cell.bg;
      // The foreground of a space is never seen, so it may be anything.
      if (cell.character != U' ') {
        EXPECT_TRUE(palette_colour(cell.fg)) << row << "," << column << ": " << std::hex << cell.fg;
      }
    }
  }
}

TEST_F(TwelvePieces, TheRestOfTheScreenStaysTextBesideAndUnderTheLargerBoard) {
  for (const BoardStyle style : {BoardStyle::blocks, BoardStyle::glyphs}) {
    // Squares grow from 6 to 12 columns and from 3 to 6 rows, and eight of them make the 48 and
    // 24. Text beside the board moves right by 48, text under it moves down by 24, and the "Last
    // Move" heading moves both ways.
    const TerminalModel model = shown(style, 160, 60);
    // 48 columns and 24 rows more than at 80x30.
    EXPECT_EQ(model.text(1, 59 + 48, 14), "  M O V E S   ");
    EXPECT_EQ(model.at(1, 59 + 48).bg, 0);
    EXPECT_EQ(model.text(25, 59 + 48, 13), " WHITEs Move ");
    EXPECT_EQ(model.text(27 + 24, 59 + 48, 11), " Last Move ");
    EXPECT_EQ(model.text(board_margin + 3, 52 + 48, 1), "8");  // beside its rank's middle
    // File letters sit 6 columns into a 12-column square, so H is 7 * 12 + 6 past the margin.
    EXPECT_EQ(model.text(26 + 24, board_margin + 6, 1), "A");
    EXPECT_EQ(model.text(26 + 24, board_margin + 7 * 12 + 6, 1), "H");
    // The panel's colour fills the rows the board added.
    EXPECT_EQ(model.at(40, 70 + 48).bg, packed_rgb(9));
    // And the bottom band its columns.
    EXPECT_EQ(model.at(29 + 24, 60), model.at(29 + 24, 52));
    // The screen takes rows 0 to 53, so row 54 is the first left untouched, with the terminal's
    // own background.
    EXPECT_EQ(model.at(54, 0).character, U' ');  // the caption's row is free
    EXPECT_EQ(model.at(54, 0).bg, -1);
  }
}

// Sets an environment variable for the scope, or unsets it for null.
class ScopedEnv {
 public:
  // Copies the old value before changing the variable, as the pointer from getenv may not survive
  // setenv. had_ tells a variable that was empty from one that was unset, so the destructor can
  // put back either.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    had_ = std::getenv(name) != nullptr;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }

 private:
  // Kept as a pointer, not copied: the name must outlive the object, as a string literal does.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// Compares whole output strings against a glyph renderer built by hand: unset and "glyphs" must
// match it, "symbols" must not.
TEST_F(TwelvePieces, GlyphsAreTheDefaultWhereTheTerminalShowsNoImages) {
  struct Case {
    const char* chosen;
    bool glyphs;
  };
  const Case cases[] = {{nullptr, true}, {"glyphs", true}, {"symbols", false}};
  // make_renderer is passed just the mode, so the environment is set to agree with the colour mode
  // the reference is built with.
  const ScopedEnv term("TERM", "vt100"), colorterm("COLORTERM", nullptr);
  std::string glyphs;
  SymbolRenderer reference(colour_mode_for(nullptr, "vt100"), BoardStyle::glyphs);
  reference.set_board_layout(board_layout());
  reference.render(framebuffer(), 80, 30, 0, 0, glyphs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen ? c.chosen : "unset");
    // Default replies stand for a terminal that has reported no image support.
    const ModeChoice choice = choose_graphics_mode(c.chosen, KeyDecoder::Replies{}, "vt100", 8);
    ASSERT_EQ(choice.refusal, nullptr) << choice.refusal;
    auto renderer = make_renderer(choice.mode);
    renderer->set_board_layout(board_layout());
    std::string out;
    renderer->render(framebuffer(), 80, 30, 0, 0, out);
    EXPECT_EQ(out == glyphs, c.glyphs);
  }
  // An unknown name is refused with a message, not replaced by the default.
  EXPECT_STREQ(choose_graphics_mode("glyph", KeyDecoder::Replies{}, "vt100", 8).refusal,
               "BOARDVUE_TERMINAL_GRAPHICS must be glyphs, symbols, sixel or kitty");
}

TEST(CellLayout, TheLargestBoardThatFitsWithARowToSpare) {
  struct Case {
    int columns, rows, rows_per_square;
  };
  // A square of n rows needs 80 + 16 * (n - 3) columns and 30 + 8 * (n - 3) rows, plus a spare row
  // above n = 3. So 4 needs 96x39, and 96x38 or 95x39 stays at 3. At 160x60 the height is the
  // limit, as 7 would need 63 rows; at 160x200 it is the width, as 9 would need 176 columns. 0
  // means that even the smallest board does not fit.
  const Case cases[] = {{79, 30, 0},  {80, 29, 0},  {80, 30, 3},  {80, 31, 3},
                        {96, 38, 3},  {95, 39, 3},  {96, 39, 4},  {120, 40, 4},
                        {160, 60, 6}, {300, 60, 6}, {160, 200, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(layout_for(c.columns, c.rows).rows_per_square, c.rows_per_square)
        << c.columns << "x" << c.rows;
  }
}

// Glyph style has to fall back to exactly the block output, byte for byte, when it cannot find the
// squares.
TEST(GlyphStyle, WithoutAUsableBoardLayoutIsTheBlockRendering) {
  boardvue::testing::Session session;
  reset_game_state();
  ASSERT_NE(gfx_enter_graphics(), 0);
  draw_screen();
  // With pieces on the board the two styles would differ if the glyphs were drawn after all.
  draw_all_pieces();
  BoardLayout off_the_screen = board_layout();
  // Eight squares of 70 pixels make a board 560 pixels a side.
  off_the_screen.square = 70;
  BoardLayout no_room = board_layout();
  no_room.area_width = 300;
  for (const BoardLayout& layout : {BoardLayout{}, off_the_screen, no_room}) {
    std::string blocks, glyphs;
    // Neither a style nor a layout is given here: this is the plain block rendering the others are
    // held to.
    SymbolRenderer(ColourMode::indexed256).render(framebuffer(), 120, 40, 0, 0, blocks);
    SymbolRenderer renderer(ColourMode::indexed256, BoardStyle::glyphs);
    renderer.set_board_layout(layout);
    renderer.render(framebuffer(), 120, 40, 0, 0, glyphs);
    EXPECT_EQ(blocks, glyphs) << layout.square << " " << layout.area_width;
  }
}

}  // namespace
}  // namespace boardvue::platform::terminal
