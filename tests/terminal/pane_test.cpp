#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/game_pane.h"
#include "platform/terminal/pane_output.h"
#include "platform/terminal/text_output.h"
#include "support/pane_runs.h"
#include "terminal/terminal_model.h"

namespace boardvue::platform::terminal {
namespace {

using testing::TerminalModel;

TEST(TextColumns, CountWideCharactersTwiceAndCombiningMarksNot) {
  struct Case {
    const char* text;
    int columns;
  };
  const Case cases[] = {
      {"", 0},
      {"Nf3", 3},
      {"\u00b1 \u2192 \u2264", 5},  // narrow signs
      {"e\u0301", 1},               // e and a combining acute
      {"\u68cb\u8b5c", 4},          // CJK
      {"\uac00a", 3},               // Hangul syllable
      {"\uff21", 2},                // full-width A
      {"\U0001F600", 2},            // an emoji
      {"\U00020000", 2},            // CJK extension B
      {"a\u200bb", 2},              // a zero-width space
      {"\xff\xfe", 2},              // bytes that begin no character count one each
      {"\u2500\u265a", 2},          // box line and chess king, narrow
  };
  for (const Case& c : cases) EXPECT_EQ(text_columns(c.text), c.columns) << c.text;
}

TEST(TextColumns, ACutKeepsWholeCharactersWithinTheColumns) {
  struct Case {
    const char* text;
    int columns;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"abcdef", 4, 4},       {"ab", 5, 2},
      {"a\u68cb", 2, 1},                           // the wide character would take the third column
      {"a\u68cb", 3, 4},      {"e\u0301x", 1, 3},  // the mark goes with its letter
      {"\u00e9\u00e9", 1, 2},                      // never half a character
      {"abc", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bytes_within_columns(c.text, c.columns), c.bytes) << c.text << " " << c.columns;
  }
}

TEST(PaneSplit, APaneFromOneHundredAndTwentyColumnsTakesAThird) {
  struct Case {
    int columns, screen;
  };
  const Case cases[] = {{80, 80},   {119, 119}, {120, 80},  {121, 81},
                        {150, 100}, {160, 107}, {200, 134}, {300, 200}};
  for (const Case& c : cases) {
    EXPECT_EQ(screen_columns_beside_pane(c.columns), c.screen) << c.columns;
    if (c.columns >= pane_terminal_columns) {
      const int pane = c.columns - c.screen;
      EXPECT_GE(pane, 40) << c.columns;
      EXPECT_LE(pane, c.columns / 2) << c.columns;
      EXPECT_GE(c.screen, 80) << c.columns;
    }
  }
}

// A header, then `moves` numbered moves of one step each, so that the last ones lie far down.
std::shared_ptr<GamePane> long_game(int moves) {
  auto pane = std::make_shared<GamePane>();
  pane->runs.push_back(pane_run("White - Black", PaneStyle::players, true));
  pane->marked.push_back(-1);
  for (int m = 1; m <= moves; ++m) {
    pane->runs.push_back(pane_run(std::to_string(m) + ".", PaneStyle::number, true));
    pane->runs.push_back(pane_run("Nf3", PaneStyle::move, false, m));
    pane->marked.push_back(static_cast<int>(pane->runs.size()) - 1);
  }
  pane->steps = moves;
  pane->fen.assign(pane->marked.size(), "");
  return pane;
}

// The pane's rows of a terminal, columns [20, 40) of 20 rows, drawn on a model.
struct PaneOnModel {
  PaneView view;
  TerminalModel model{40, 20};
  std::string render() {
    std::string out;
    view.render(20, 20, 20, out);
    model.apply(out);
    return out;
  }
  // The text column of the first reverse cell in the pane, by row; -1 for none.
  int marked_row() const {
    for (int row = 0; row < 20; ++row) {
      for (int column = 20; column < 40; ++column) {
        if (model.at(row, column).reverse) return row;
      }
    }
    return -1;
  }
};

TEST(PaneView, TheMarkedMoveIsReversedAndKeptInView) {
  PaneOnModel pane;
  pane.view.set_pane(long_game(100));
  pane.render();
  EXPECT_EQ(pane.model.text(0, 20, 16), "# White - Black ");
  EXPECT_TRUE(pane.model.at(0, 22).bold);
  EXPECT_EQ(pane.model.text(1, 22, 7), "1. Nf3 ");
  EXPECT_EQ(pane.marked_row(), -1);

  pane.view.show_step(1);
  pane.render();
  EXPECT_EQ(pane.marked_row(), 1);
  EXPECT_TRUE(pane.model.at(1, 25).reverse);
  EXPECT_EQ(pane.model.at(1, 25).character, U'N');
  EXPECT_FALSE(pane.model.at(1, 24).reverse) << "the blank before the move is not marked";
  EXPECT_FALSE(pane.model.at(1, 22).reverse) << "nor the move number";

  // Far down: the view moves to it, and the step before it is no longer marked.
  pane.view.show_step(90);
  pane.render();
  const int row = pane.marked_row();
  ASSERT_GE(row, 0);
  EXPECT_EQ(pane.model.text(row, 22, 7), "90. Nf3");
  EXPECT_GT(pane.view.first_line(), 0);
  EXPECT_EQ(pane.model.text(0, 22, 5).find("White"), std::string::npos);
  int reversed = 0;
  for (int r = 0; r < 20; ++r) {
    for (int c = 20; c < 40; ++c) reversed += pane.model.at(r, c).reverse;
  }
  EXPECT_EQ(reversed, 3) << "the one move, and only it";

  // Back to the start: the header is in view again.
  pane.view.show_step(0);
  pane.render();
  EXPECT_EQ(pane.view.first_line(), 0);
  EXPECT_EQ(pane.model.text(0, 22, 13), "White - Black");
  EXPECT_EQ(pane.model.written_outside(), 0);
}

TEST(PaneView, OnlyTheRowsThatChangeAreSentAgain) {
  PaneOnModel pane;
  pane.view.set_pane(long_game(10));
  pane.view.show_step(2);
  EXPECT_NE(pane.render(), "");
  EXPECT_EQ(pane.render(), "") << "nothing changed";
  pane.view.show_step(2);
  EXPECT_EQ(pane.render(), "");

  pane.view.show_step(3);
  const std::string step = pane.render();
  // The row that lost the mark and the row that gained it, each from the pane's first column.
  EXPECT_EQ(step.find("\x1b[3;21H"), 0u) << step;
  EXPECT_NE(step.find("\x1b[4;21H"), std::string::npos) << step;
  std::size_t moves = 0;
  for (std::size_t at = step.find('H'); at != std::string::npos; at = step.find('H', at + 1)) {
    moves += step[at - 1] == '1' && step[at - 2] == '2' && step[at - 3] == ';';
  }
  EXPECT_EQ(moves, 2u) << step;

  // A terminal cleared is drawn whole again.
  pane.view.forget_screen();
  TerminalModel fresh(40, 20);
  std::string whole;
  pane.view.render(20, 20, 20, whole);
  fresh.apply(whole);
  EXPECT_TRUE(fresh == pane.model) << fresh.first_difference(pane.model);
}

TEST(PaneView, WideTextWrapsByItsColumnsAndControlsNeverReachTheTerminal) {
  auto game = std::make_shared<GamePane>();
  std::string wide;
  for (int i = 0; i < 12; ++i) wide += "\u68cb";
  game->runs.push_back(pane_run(wide + " e\u0301t\u00e9", PaneStyle::comment, true));
  game->runs.push_back(pane_run("bad\x1b[2J\x07here", PaneStyle::comment, true));
  game->marked = {-1};
  game->fen = {""};
  PaneOnModel pane;
  pane.view.set_pane(game);
  const std::string out = pane.render();
  // 18 columns of text: nine wide characters to a line, then the rest.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(pane.model.at(0, 22 + 2 * i).character, U'\u68cb') << i;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pane.model.at(1, 22 + 2 * i).character, U'\u68cb') << i;
  EXPECT_EQ(pane.model.at(1, 28).character, U' ');
  EXPECT_EQ(pane.model.text(1, 29, 4), "et# ");
  EXPECT_EQ(pane.model.text(2, 22, 14), "bad#[2J#here  ");
  EXPECT_EQ(pane.model.written_outside(), 0);
  EXPECT_EQ(pane.model.unknown_sequences(), 0);
  for (const char c : out) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 || byte == 0x1b) << int(byte);
  }
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(out.find('\a'), std::string::npos);
}

}  // namespace
}  // namespace boardvue::platform::terminal
