/*
 * Checks how game_pane lays a game out as a list of styled text runs, and which run it marks for
 * each replay step. Each test builds its own three-move WholeGame through game_with, varies the
 * notes, tags or steps, and compares the resulting runs with a written-out list. Most tests look
 * through move_runs, so their run indices count from the first move and not from the top of the
 * pane. No state is shared between tests, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wholegame/whole_game.h"

namespace boardvue::wholegame {
namespace {

using pgn::PgnNote;
using platform::PaneRun;
using platform::PaneStyle;

PgnNote nag(const char* text) {
  return {PgnNote::Kind::nag, text};
}
PgnNote comment(const char* text) {
  return {PgnNote::Kind::comment, text};
}
// The text carries its own outer parentheses, as in "( 1. d4 )"; the pane is expected to drop
// them.
PgnNote variation(const char* text) {
  return {PgnNote::Kind::variation, text};
}

// 1. e4 e5 2. Nf3, each a step, with notes after 1. e4.
WholeGame game_with(std::vector<PgnNote> notes_after_e4) {
  WholeGame g;
  // The fourth value is the move's index in steps, so a test that inserts steps must renumber it.
  g.moves = {{"e4", 1, true, 1, std::move(notes_after_e4)},
             {"e5", 1, false, 2, {}},
             {"Nf3", 2, true, 3, {}}};
  // Each step gives an index into moves, an index into the notes there, and the string expected
  // back in the pane's fen. A -1 means none: {0, -1} is e4 itself, {0, 0} the first note after it,
  // and {-1, 0} the first leading note.
  g.steps = {{-1, -1, "start"}, {0, -1, "e4"}, {1, -1, "e5"}, {2, -1, "Nf3"}};
  return g;
}

// The runs from the first move on.
std::vector<PaneRun> move_runs(const platform::GamePane& pane) {
  // The number run "1." stands before the first move and is left out, so index 0 of the result is
  // "e4". A pane with no move gives an empty list, which is why callers check the size before they
  // index.
  for (std::size_t i = 0; i < pane.runs.size(); ++i) {
    if (pane.runs[i].style == PaneStyle::move) {
      return {pane.runs.begin() + static_cast<long>(i), pane.runs.end()};
    }
  }
  return {};
}

struct NagCase {
  const char* nag;
  const char* shown;
  bool glued;
};

// Glued signs are the six move marks, whether written as a code or literally, as "!?" is. Other
// codes become a separate sign, and one with no sign, such as $201, is shown as written.
const NagCase nag_cases[] = {
    {"$1", "!", true},    {"$2", "?", true},       {"$3", "!!", true},   {"$4", "??", true},
    {"$5", "!?", true},   {"$6", "?!", true},      {"!?", "!?", true},   {"$7", "□", false},
    {"$10", "=", false},  {"$13", "∞", false},     {"$14", "⩲", false},  {"$15", "⩱", false},
    {"$16", "±", false},  {"$17", "∓", false},     {"$18", "+−", false}, {"$19", "−+", false},
    {"$22", "⨀", false},  {"$33", "⟳", false},     {"$36", "↑", false},  {"$41", "→", false},
    {"$44", "=∞", false}, {"$133", "⇆", false},    {"$138", "⊕", false}, {"$140", "∆", false},
    {"$146", "N", false}, {"$201", "$201", false},
};

TEST(GamePaneTest, NagsAsSignsTheMarksGlued) {
  for (const NagCase& c : nag_cases) {
    SCOPED_TRACE(c.nag);
    const std::vector<PaneRun> runs = move_runs(game_pane(game_with({nag(c.nag)})));
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[1].style, PaneStyle::nag);
    EXPECT_EQ(runs[1].text, c.shown);
    EXPECT_EQ(runs[1].glued, c.glued);
  }
}

TEST(GamePaneTest, ClocksAndEvaluationsComeApartFromTheWords) {
  const std::vector<PaneRun> runs = move_runs(
      game_pane(game_with({comment(" A  good\n move [%clk 0:02:25] [%eval 0.35][%cal Ra6b5] "),
                           comment("[%eval #-3]"), comment("[%emt 0:00:07] [%eval -1.20]")})));
  std::vector<std::pair<PaneStyle, std::string>> got;
  // Index 0 is e4 itself. A comment breaks the line, so e5 gets the number "1..." again, and that
  // number run ends the notes.
  for (std::size_t i = 1; i < runs.size() && runs[i].style != PaneStyle::number; ++i) {
    got.emplace_back(runs[i].style, runs[i].text);
  }
  // Within one comment the clock comes first, then the evaluation, then the words, though the
  // words were written first. Spaces and line breaks shrink to one space, a positive evaluation
  // gains a plus sign, and the [%cal] command leaves nothing. A comment holding only commands
  // gives no words run.
  const std::vector<std::pair<PaneStyle, std::string>> want = {
      {PaneStyle::clock, "0:02:25"},       {PaneStyle::eval, "+0.35"},
      {PaneStyle::comment, "A good move"}, {PaneStyle::eval, "#-3"},
      {PaneStyle::clock, "0:00:07"},       {PaneStyle::eval, "-1.20"}};
  EXPECT_EQ(got, want);
}

TEST(GamePaneTest, NumbersBeginEachMoveAfterABreak) {
  const auto texts = [](const platform::GamePane& pane) {
    std::string all;
    for (const PaneRun& r : move_runs(pane)) all += (r.glued ? "" : " ") + r.text;
    return all;
  };
  EXPECT_EQ(texts(game_pane(game_with({}))), " e4 e5 2. Nf3");
  // A sign alone is no break, so Black's move follows without a number; a comment or variation
  // makes it "1... e5".
  EXPECT_EQ(texts(game_pane(game_with({nag("$1")}))), " e4! e5 2. Nf3");
  EXPECT_EQ(texts(game_pane(game_with({comment("sharp")}))), " e4 sharp 1... e5 2. Nf3");
  EXPECT_EQ(texts(game_pane(game_with({variation("( 1. d4 d5 )")}))),
            " e4 1. d4 d5 1... e5 2. Nf3");
}

TEST(GamePaneTest, VariationsAreParagraphsAsDeepAsTheyNest) {
  const platform::GamePane pane = game_pane(
      game_with({variation("( 1. d4 {quiet} d5 $1 ( 1... Nf6 ( 1... f5 ) 2. c4 ) 2. c4 )")}));
  const std::vector<PaneRun> runs = move_runs(pane);
  struct Want {
    const char* text;
    PaneStyle style;
    bool new_block;
    int indent;
  };
  // Each "(" opens a paragraph one level deeper, and each ")" with moves after it opens another at
  // the outer level: "2. c4" returns first at indent 2, then at 1. Braces vanish and $1 turns into
  // "!", yet all these runs keep the variation style.
  const Want want[] = {
      {"e4", PaneStyle::move, false, 0},       {"1.", PaneStyle::variation, true, 1},
      {"d4", PaneStyle::variation, false, 0},  {"quiet", PaneStyle::variation, false, 0},
      {"d5", PaneStyle::variation, false, 0},  {"!", PaneStyle::variation, false, 0},
      {"1...", PaneStyle::variation, true, 2}, {"Nf6", PaneStyle::variation, false, 0},
      {"1...", PaneStyle::variation, true, 3}, {"f5", PaneStyle::variation, false, 0},
      {"2.", PaneStyle::variation, true, 2},   {"c4", PaneStyle::variation, false, 0},
      {"2.", PaneStyle::variation, true, 1},   {"c4", PaneStyle::variation, false, 0},
      {"1...", PaneStyle::number, true, 0},    {"e5", PaneStyle::move, false, 0}};
  ASSERT_GE(runs.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].text, want[i].text);
    EXPECT_EQ(runs[i].style, want[i].style);
    EXPECT_EQ(runs[i].new_block, want[i].new_block);
    // Indent counts only where a paragraph begins, so the zeros in the table's other rows are not
    // compared.
    if (runs[i].new_block) {
      EXPECT_EQ(runs[i].indent, want[i].indent);
    }
    if (runs[i].style != PaneStyle::move) {
      EXPECT_EQ(runs[i].step, -1);  // a variation's moves go to no step
    }
  }
  EXPECT_TRUE(runs[5].glued);
}

TEST(GamePaneTest, HeaderNamesWhatIsKnown) {
  WholeGame g = game_with({});
  // Tags that are empty or hold only question marks are left out, as is Annotator. White and Black
  // join into one line, and the result line comes from g.result, since no Result tag is given.
  g.tags = {{"Event", "Casual game"}, {"Site", "?"},
            {"Date", "????.??.??"},   {"Round", ""},
            {"White", "Anna"},        {"Black", "Bert"},
            {"ECO", "C20"},           {"Opening", "King's pawn"},
            {"Annotator", "Me"}};
  g.result = "1-0";
  const platform::GamePane pane = game_pane(g);
  std::vector<std::string> header;
  for (const PaneRun& r : pane.runs) {
    if (r.style == PaneStyle::players || r.style == PaneStyle::header) {
      EXPECT_TRUE(r.new_block) << r.text;
      header.push_back(r.text);
    }
  }
  const std::vector<std::string> want = {"Anna – Bert", "Event: Casual game", "Result: 1-0",
                                         "ECO: C20", "Opening: King's pawn"};
  EXPECT_EQ(header, want);
  EXPECT_EQ(pane.runs.back().style, PaneStyle::result);
  EXPECT_EQ(pane.runs.back().text, "1-0");
  // The moves begin a paragraph of their own.
  ASSERT_GT(pane.runs.size(), header.size());
  // Using the header's size as an index relies on the header runs standing first, with nothing
  // between them.
  EXPECT_EQ(pane.runs[header.size()].style, PaneStyle::number);
  EXPECT_TRUE(pane.runs[header.size()].new_block);
}

TEST(GamePaneTest, MarksEachStepsMoveOrComment) {
  WholeGame g = game_with({comment("a comment"), variation("( 1. d4 )")});
  g.leading = {comment("before it all")};
  // Steps: the leading comment, e4, e5, the comment after e4, its variation (marked by its
  // move), Nf3, a line that stands on Nf3 alone.
  g.moves[0].step = 2;
  g.moves[1].step = 3;
  g.moves[2].step = 6;
  g.steps = {{-1, -1, "0"}, {-1, 0, "1"}, {0, -1, "2"}, {1, -1, "3"},
             {0, 0, "4"},   {0, 1, "5"},  {2, -1, "6"}, {2, -1, "7"}};
  g.stopped = true;
  const platform::GamePane pane = game_pane(g);
  ASSERT_EQ(pane.marked.size(), g.steps.size());
  // The start position is not counted: eight entries give 7.
  EXPECT_EQ(pane.steps, 7);
  EXPECT_TRUE(pane.stopped);
  const auto text = [&](int step) {
    const int run = pane.marked[static_cast<std::size_t>(step)];
    return run < 0 ? std::string("none") : pane.runs[static_cast<std::size_t>(run)].text;
  };
  // Step 0 marks nothing. Step 7 stopped with no unreached lines to point at, so it falls back on
  // Nf3, the move it stands on.
  const char* want[] = {"none", "before it all", "e4", "e5", "a comment", "d4", "Nf3", "Nf3"};
  for (int s = 0; s < 8; ++s) {
    EXPECT_EQ(text(s), want[s]) << "step " << s;
    EXPECT_EQ(pane.fen[static_cast<std::size_t>(s)], std::to_string(s));
  }
  // A comment takes a click to the first step that shows it, a move to its own.
  const int comment_run = pane.marked[4];
  EXPECT_EQ(pane.runs[static_cast<std::size_t>(comment_run)].step, 4);
  EXPECT_EQ(pane.runs[static_cast<std::size_t>(pane.marked[1])].step, 1);
  EXPECT_EQ(pane.runs[static_cast<std::size_t>(pane.marked[3])].step, 3);
}

// The lines a stopped replay does not reach follow the moves, a paragraph each and no step's;
// the stopped step marks the failing one, as the panel marks it.
TEST(GamePaneTest, StoppedGameShowsTheLinesItDoesNotReach) {
  WholeGame g = game_with({});
  g.steps.push_back({2, -1, "stopped"});
  g.stopped = true;
  // The double space and the tab must each come out as a single space.
  g.unreached = {"3. Nd4  Nc6", "* and\tso on", "4. d4"};
  g.result = "1-0";
  const platform::GamePane pane = game_pane(g);
  const std::vector<PaneRun> runs = move_runs(pane);
  struct Shown {
    std::string text;
    PaneStyle style;
  };
  const Shown want[] = {{"3. Nd4 Nc6", PaneStyle::comment},
                        {"* and so on", PaneStyle::comment},
                        {"4. d4", PaneStyle::comment},
                        {"1-0", PaneStyle::result}};
  // The four are e4, e5, "2." and Nf3, as move_runs drops "1.".
  ASSERT_EQ(runs.size(), 4 + std::size(want));  // 1. e4 e5 2. Nf3 before them
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const PaneRun& run = runs[4 + i];
    EXPECT_EQ(run.text, want[i].text);
    EXPECT_EQ(run.style, want[i].style) << run.text;
    EXPECT_EQ(run.step, -1) << run.text;
    EXPECT_TRUE(run.new_block) << run.text;
  }
  ASSERT_EQ(pane.marked.size(), 5u);
  const auto marked = [&](std::size_t step) {
    return pane.runs[static_cast<std::size_t>(pane.marked[step])].text;
  };
  EXPECT_EQ(marked(3), "Nf3");
  // Steps 3 and 4 stand on the same move; being stopped with unreached lines is what sends the
  // last mark to the first of those lines.
  EXPECT_EQ(marked(4), "3. Nd4 Nc6");
  // A game that goes on to its end shows no such lines, and marks its last move.
  g.stopped = false;
  g.unreached.clear();
  EXPECT_EQ(game_pane(g).runs.back().text, "1-0");
  EXPECT_EQ(game_pane(g).marked[4], game_pane(g).marked[3]);
}

}  // namespace
}  // namespace boardvue::wholegame
