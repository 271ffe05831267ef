#include "platform/game_pane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace boardvue::platform {
namespace {

// A terminal's measure: one column a character.
int columns(std::string_view text) {
  int n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

PaneRun run(std::string text, PaneStyle style = PaneStyle::move, bool glued = false,
            bool new_block = false, int indent = 0) {
  return {std::move(text), style, -1, glued, new_block, indent};
}

// Each line as it reads, pieces at their places.
std::vector<std::string> shown(const GamePane& pane, int width, int indent_width = 2) {
  std::vector<std::string> out;
  for (const PaneLine& line : lay_out_pane(pane, width, indent_width, columns)) {
    std::string text;
    for (const PanePiece& p : line.pieces) {
      int at = columns(text);
      text.append(static_cast<std::size_t>(std::max(0, p.x - at)), ' ');
      text += pane.runs[static_cast<std::size_t>(p.run)].text.substr(p.begin, p.end - p.begin);
      EXPECT_EQ(p.width, columns(text) - std::max(at, p.x)) << text;
    }
    out.push_back(text);
  }
  return out;
}

TEST(GamePaneLayout, WrapsWordsKeepsGluedMarksAndIndentsParagraphs) {
  GamePane pane;
  pane.runs = {run("1.", PaneStyle::number),
               run("e4"),
               run("e5"),
               run("2.", PaneStyle::number),
               run("Nf3"),
               run("!?", PaneStyle::nag, true),
               run("Nc6"),
               run("(2... d6 3. d4)", PaneStyle::variation, false, true, 1),
               run("3.", PaneStyle::number, false, true),
               run("Bb5"),
               run("a comment longer than the line", PaneStyle::comment)};
  EXPECT_EQ(shown(pane, 12),
            (std::vector<std::string>{"1. e4 e5 2.", "Nf3!? Nc6", "  (2... d6", "  3. d4)",
                                      "3. Bb5 a", "comment", "longer than", "the line"}));
}

TEST(GamePaneLayout, CutsAWordWiderThanTheLineAtCharacters) {
  GamePane pane;
  pane.runs = {run("ab"), run("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", PaneStyle::comment)};
  EXPECT_EQ(shown(pane, 3),
            (std::vector<std::string>{"ab", "\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9", "\u00e9"}));
  // Indents never take more than half the line.
  pane.runs = {run("abcdef", PaneStyle::variation, false, true, 9)};
  EXPECT_EQ(shown(pane, 8), (std::vector<std::string>{"    abcd", "    ef"}));
}

// A word of a megabyte costs a few measures of each line it fills, not of all that follows.
TEST(GamePaneLayout, ALongWordCostsAboutItsLengthToLayOut) {
  GamePane pane;
  const std::string word(1 << 20, 'x');
  pane.runs = {run("1."), run(word, PaneStyle::comment)};
  std::size_t measured = 0;
  const auto lines = lay_out_pane(pane, 60, 2, [&](std::string_view text) {
    measured += text.size();
    return columns(text);
  });
  ASSERT_EQ(lines.size(), 2 + word.size() / 60);  // "1.", then full lines and the rest
  EXPECT_EQ(lines.back().pieces.front().end - lines.back().pieces.front().begin, word.size() % 60);
  EXPECT_LT(measured, 40 * word.size());
}

TEST(GamePaneLayout, FindsRunsByPlaceAndLine) {
  GamePane pane;
  pane.runs = {run("1."), run("e4"), run("a long comment", PaneStyle::comment)};
  const auto lines = lay_out_pane(pane, 8, 2, columns);
  ASSERT_EQ(lines.size(), 3u);  // "1. e4 a", "long", "comment"
  EXPECT_EQ(run_at(lines, 0, 0), 0);
  EXPECT_EQ(run_at(lines, 0, 2), -1);  // the blank between
  EXPECT_EQ(run_at(lines, 0, 4), 1);
  EXPECT_EQ(run_at(lines, 2, 3), 2);
  EXPECT_EQ(run_at(lines, 3, 0), -1);
  EXPECT_EQ(line_of_run(lines, 2), 0);
  EXPECT_EQ(line_of_run(lines, 7), -1);
}

TEST(GamePaneLayout, EmptyPaneHasNoLines) {
  EXPECT_TRUE(lay_out_pane(GamePane{}, 40, 2, columns).empty());
}

TEST(GamePaneScroll, MovesTheViewOnlyAsFarAsItMust) {
  struct Case {
    int first, wanted, rows, total, expected;
  };
  const Case cases[] = {
      {0, 5, 10, 100, 0},    // in view
      {0, 10, 10, 100, 4},   // below: a third of the view ahead
      {50, 20, 9, 100, 17},  // above
      {0, 99, 10, 100, 90},  // never past the end
      {40, 3, 10, 30, 0},    // never before the start
      {7, -1, 10, 100, 7},   // nothing wanted
      {80, -1, 10, 30, 20},  // a shorter text brings the view back
      {3, 2, 0, 100, 0},     // no rows
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scroll_to_show(c.first, c.wanted, c.rows, c.total), c.expected)
        << c.first << " " << c.wanted << " " << c.rows << " " << c.total;
  }
}

TEST(GamePaneClicks, AsksForOrdinaryStepKeysOnlyWhereTheReplayCanGo) {
  GamePane pane;
  pane.steps = 6;
  struct Case {
    bool stopped;
    int shown, target;
    std::string keys;
  };
  const Case cases[] = {
      {false, 0, 3, "ddd"}, {false, 5, 2, "uuu"},
      {false, 4, 4, ""},    {false, 3, 0, "uu"},  // entry 1 is never taken back
      {false, 1, 0, ""},                          // nor at step 1
      {false, 2, 7, ""},                          // past the last step
      {false, 2, -1, ""},                         // no step
      {true, 2, 6, "dddd"},                       // onto the failing move
      {true, 6, 2, ""},                           // the replay is frozen there
  };
  for (const Case& c : cases) {
    pane.stopped = c.stopped;
    EXPECT_EQ(keys_to_step(pane, c.shown, c.target), c.keys) << c.shown << " to " << c.target;
  }
}

}  // namespace
}  // namespace boardvue::platform
