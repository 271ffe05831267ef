// The game pane of chxtool html's page, driven in chromium through scripts/page-driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "chess/fen.h"
#include "chess/san.h"
#include "chxtool/frames.h"
#include "chxtool/html_page.h"
#include "support/pane_runs.h"
#include "tool.h"

namespace boardvue::chxtool::testing {
namespace {

namespace fs = std::filesystem;
using platform::pane_run;
using platform::PaneStyle;

// The value of `key` in one line of the driver's JSON: a string decoded, anything else as
// written.
std::string field(const std::string& line, const std::string& key) {
  // A quote inside a JSON string is escaped, so the text of a value can't be taken for a key: a
  // pane text that held the word fen in quotes before a colon would have a backslash between the
  // word and its closing quote, and would not match.
  const std::string start = "\"" + key + "\": ";
  std::size_t at = line.find(start);
  // The key goes into the result, so a failed comparison says what was missing, and numbers()
  // makes an empty list of it, which the size checks in the tests catch.
  if (at == std::string::npos) return "<no " + key + ">";
  at += start.size();
  if (line[at] != '"') {
    std::size_t end = at;
    // The depth keeps the commas inside a list from ending the value. From "lefts": [8, 30],
    // "screen" the result is [8, 30] with its brackets, while a plain 5 ends at the comma or brace
    // right after it.
    for (int depth = 0; end < line.size(); ++end) {
      if (line[end] == '[') ++depth;
      if (line[end] == ']') --depth;
      if (depth == 0 && (line[end] == ',' || line[end] == '}')) break;
    }
    return line.substr(at, end - at);
  }
  std::string out;
  for (std::size_t i = at + 1; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] != '\\') {
      out += line[i];
      continue;
    }
    // The character after the backslash is taken here, so an escaped quote does not reach the
    // loop's test for the closing quote.
    const char c = line[++i];
    if (c == 'n') {
      out += '\n';
    } else if (c == 't') {
      out += '\t';
    } else if (c == 'r') {
      out += '\r';
    } else if (c == 'u') {  // only control characters: the driver writes the rest as UTF-8
      out += static_cast<char>(std::stoi(line.substr(i + 1, 4), nullptr, 16));
      i += 4;
    } else {
      out += c;
    }
  }
  return out;
}

// Takes a list as field() returns it. Text that is not a list of numbers gives an empty or short
// result and no error, so callers check the size before they index.
std::vector<double> numbers(const std::string& list) {
  std::vector<double> out;
  std::istringstream in(list);
  // One turn eats the bracket or comma, then the number after it: [8, 52.5] is read as a bracket,
  // 8, a comma, 52.5, and the closing bracket ends the loop. For an empty list the number fails to
  // parse, which also stops the stream.
  for (char c; in >> c && c != ']';) {
    double d = 0;
    if (in >> d) out.push_back(d);
  }
  return out;
}

// A plan for scripts/page-driver, and its answers line by line.
class Driver {
 public:
  // The step travels in the address after the hash, in the same form that the page is expected to
  // show after a click, such as #step=5.
  Driver& open(const fs::path& page, int step) {
    return add("{\"open\": \"file://" + page.string() + "#step=" + std::to_string(step) + "\"}");
  }
  // The name is put between the quotes as it is, so it must hold no quote or backslash; the same
  // goes for the text of run_text() and for the paths.
  Driver& key(const std::string& name) { return add("{\"key\": \"" + name + "\"}"); }
  Driver& read(const std::string& what) { return add("{\"read\": \"" + what + "\"}"); }
  // Picks the run to click by the step it leads to, where run_text() picks it by its words. Both
  // are answered with the step, the frame and the address reached.
  Driver& run_step(int step) { return add("{\"run\": {\"step\": " + std::to_string(step) + "}}"); }
  Driver& run_text(const std::string& text) {
    return add("{\"run\": {\"text\": \"" + text + "\"}}");
  }
  // Without the grant the tests expect the page to copy by way of a selection instead of the
  // clipboard API; the answer's "copied" value tells which way was taken.
  Driver& copy(bool grant) {
    return add(grant ? "{\"copy\": true}" : "{\"copy\": true, \"grant\": false}");
  }
  Driver& window(int w, int h) {
    return add("{\"window\": [" + std::to_string(w) + ", " + std::to_string(h) + "]}");
  }
  Driver& shot(const fs::path& path) {
    return add("{\"shot\": \"" + path.string() + "\", \"page\": true}");
  }

  // The answers, one an action; false when chromium is missing.
  bool run(std::vector<std::string>& lines) {
    ScratchDir dir;
    const auto r = boardvue::testing::run_command({PAGE_DRIVER}, plan_, dir.path());
    // Status 3 is kept apart from failures: the caller skips its test on false, while another
    // status that is not 0 is reported as a failure below.
    if (r.status == 3) return false;
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines.size(), actions_) << r.out;
    // The checks above don't stop the test, so a driver that broke off early still gets here.
    // Padding with empty lines keeps the fixed indexes of the tests within the vector, and field()
    // then reports the keys as missing. The vector passed in must start out empty, or the answers
    // shift.
    lines.resize(actions_);
    return true;
  }

 private:
  Driver& add(const std::string& line) {
    plan_ += line + "\n";
    ++actions_;
    return *this;
  }
  std::string plan_;
  std::size_t actions_ = 0;
};

// The page of `game` with a pane made by hand, so that what the page does with a pane is seen
// apart from what the model makes of a game.
class HandMadePane : public ::testing::Test {
 protected:
  // A fatal assertion in SetUp keeps gtest from running the test body, so the tests can rely on
  // page_ being written and on steps_ being at least 5.
  void SetUp() override {
    dir_.write("g.chx", "1. e4 e5\n2. Nf3 Nc6\n");
    // record_page_frames() below is not told which game to record, so the replay has to be started
    // before it.
    ASSERT_TRUE(start_shown_replay((dir_.path() / "g.chx").string()));
    PageFrames frames;
    std::string why;
    ASSERT_TRUE(record_page_frames(frames, why)) << why;
    steps_ = frames.steps;
    ASSERT_GE(steps_, 5);  // the start, the first line, the four moves
    PagePane p;
    auto& runs = p.pane.runs;
    // As the tests use them, the arguments after the style are: whether the run opens a paragraph,
    // the step a click goes to (-1 for none), the depth of indent, and whether it joins the run
    // before without a space, as in "e4!". Seven runs open a paragraph. The positions in this list
    // matter, since the marks below are indexes into it; a run added in the middle shifts them.
    runs = {pane_run("Anna <b>Weiss</b> \u2013 Bert & \"Co\"", PaneStyle::players, true),
            pane_run("Event </script><script>alert(1)</script>", PaneStyle::header, true),
            pane_run("1.", PaneStyle::number, true),
            pane_run("e4", PaneStyle::move, false, 2),
            pane_run("!", PaneStyle::nag, false, -1, 0, true),
            pane_run("[0:04:59]", PaneStyle::clock),
            pane_run("e5", PaneStyle::move, false, 3),
            pane_run("(1... c5)", PaneStyle::variation, true, -1, 1),
            pane_run("(1... c6 deeper)", PaneStyle::variation, true, -1, 2),
            pane_run(long_words(), PaneStyle::comment, true),
            pane_run("2.", PaneStyle::number, true),
            pane_run("Nf3", PaneStyle::move, false, 4),
            pane_run("Nc6", PaneStyle::move, false, 5),
            pane_run("*", PaneStyle::result)};
    p.pane.steps = steps_;
    for (int s = 0; s <= steps_; ++s) {
      // Indexes into runs by step: steps 0 and 1 mark nothing, step 2 marks run 3 (e4), step 3 run
      // 6 (e5), step 4 run 11 (Nf3) and step 5 run 12 (Nc6). Steps past 5, if the recording has
      // them, mark nothing. Both lists get steps_ + 1 entries, since step 0 counts too.
      const int marked[] = {-1, -1, 3, 6, 11, 12};
      p.pane.marked.push_back(s < 6 ? marked[s] : -1);
      // Step 1 carries a closing script tag, which would end a script element early if it went
      // into the page's data unescaped. The other positions are plain texts that name their step,
      // so a wrong one shows at once.
      p.pane.fen.push_back(s == 1 ? "</script><b>1" : "fen " + std::to_string(s));
    }
    // Quotes, line breaks, a percent sign, a letter outside ASCII and a closing tag have to be
    // escaped in HTML or in a URL, so a slip in the escaping changes the text that is read back.
    p.pgn = "[Event \"a & b\"]\n\n1. e4 {100% \u00e9</a>} *\n";
    p.pgn_name = "we<ird \"name\">.pgn";
    dir_.write("g.html", page_html(frames, "Hand-made", 1, p));
    page_ = dir_.path() / "g.html";
  }

  // Enough words that the moves after them lie below the pane's view.
  static std::string long_words() {
    std::string words;
    for (int i = 0; i < 400; ++i) words += "filler" + std::to_string(i) + ' ';
    return words + "end";
  }

  ScratchDir dir_;
  int steps_ = 0;
  fs::path page_;
};

TEST_F(HandMadePane, ShowsEveryRunAsWrittenAndIndentsVariations) {
  Driver d;
  d.open(page_, 0).read("pane").read("layout");
  std::vector<std::string> lines;
  if (!d.run(lines)) GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
  const std::string text = field(lines[1], "pane");
  for (const char* want :
       {"Anna <b>Weiss</b> \u2013 Bert & \"Co\"", "Event </script><script>alert(1)</script>",
        "1. e4! [0:04:59] e5", "(1... c5)", "filler0 filler1", "2. Nf3 Nc6 *"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
  }
  // Paragraphs: players, event, the moves, the two variations, the words, move 2.
  const std::vector<double> lefts = numbers(field(lines[2], "lefts"));
  ASSERT_EQ(lefts.size(), 7u) << lines[2];
  // The first variation has depth 1 and the second depth 2, so each must start further right than
  // the one before. The words and move 2 have depth 0 and return to the left edge of the moves.
  EXPECT_GT(lefts[3], lefts[2]);
  EXPECT_GT(lefts[4], lefts[3]);
  EXPECT_EQ(lefts[5], lefts[2]);
  EXPECT_EQ(lefts[6], lefts[2]);
}

TEST_F(HandMadePane, MarksTheStepShownKeepsItInViewAndShowsItsFen) {
  struct Case {
    const char* key;  // after opening at step 2, then each key in turn
    std::string marked, fen;
  };
  // Nf3 lies below the long words: the pane scrolls to it, and back to e5.
  const std::vector<Case> cases = {
      {"", "e4", "fen 2"},
      {"d", "e5", "fen 3"},
      {"d", "Nf3", "fen 4"},
      {"u", "e5", "fen 3"},
      {"Home", "", "fen 0"},
      {"d", "", "</script><b>1"},
      {"End", steps_ == 5 ? "Nc6" : "", "fen " + std::to_string(steps_)},
  };
  Driver d;
  d.open(page_, 2);
  for (const Case& c : cases) {
    // The first case has an empty key and looks at the page as it was opened, so it adds two
    // actions to the plan where the others add three.
    if (*c.key != '\0') d.key(c.key);
    d.read("marked").read("fen");
  }
  std::vector<std::string> lines;
  if (!d.run(lines)) GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
  std::size_t at = 1;
  for (const Case& c : cases) {
    at += *c.key != '\0';
    const std::string& marked = lines[at];
    EXPECT_EQ(field(marked, "marked"), c.marked) << c.key << ": " << marked;
    if (!c.marked.empty()) {
      EXPECT_EQ(field(marked, "inview"), "true") << c.key << ": " << marked;
    }
    // Bringing the marked run into view may scroll the pane but not the page around it, which
    // would move the board off its place.
    EXPECT_EQ(field(marked, "scrolled"), "0") << "the page scrolled: " << marked;
    EXPECT_EQ(field(lines[at + 1], "fen"), c.fen) << c.key;
    at += 2;
  }
}

TEST_F(HandMadePane, AClickOnAMoveGoesToItsStep) {
  Driver d;
  // The first click finds its run by text and the second by step, so both ways lead from a run to
  // its step. Going from 5 back to 2 also covers a jump backwards.
  d.open(page_, 0).run_text("Nc6").read("marked").run_step(2).read("marked").read("fen");
  std::vector<std::string> lines;
  if (!d.run(lines)) GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
  EXPECT_EQ(field(lines[1], "step"), "5");
  EXPECT_EQ(field(lines[1], "frame"), "forward");
  EXPECT_EQ(field(lines[1], "address"), "#step=5");
  EXPECT_EQ(field(lines[2], "marked"), "Nc6");
  EXPECT_EQ(field(lines[3], "step"), "2");
  EXPECT_EQ(field(lines[4], "marked"), "e4");
  EXPECT_EQ(field(lines[5], "fen"), "fen 2");
}

TEST_F(HandMadePane, CopiesTheFenShownWithOrWithoutTheClipboardApi) {
  Driver d;
  // The key press between the two copies changes the position from "fen 3" to "fen 4", so the
  // second check can't pass on what the first copy left in the clipboard.
  d.open(page_, 3).copy(true).key("d").copy(false);
  std::vector<std::string> lines;
  if (!d.run(lines)) GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
  EXPECT_EQ(field(lines[1], "copied"), "clipboard") << lines[1];
  EXPECT_EQ(field(lines[1], "said"), "copied");
  EXPECT_EQ(field(lines[1], "clipboard"), "fen 3");
  EXPECT_EQ(field(lines[3], "copied"), "selection") << lines[3];
  EXPECT_EQ(field(lines[3], "said"), "copied");
  EXPECT_EQ(field(lines[3], "clipboard"), "fen 4");
}

TEST_F(HandMadePane, ThePgnLinkHoldsTheTextUnderItsName) {
  Driver d;
  d.open(page_, 0).read("pgn");
  std::vector<std::string> lines;
  if (!d.run(lines)) GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
  // The whole text is compared, not a part of it, so a lost line break or a character escaped
  // twice fails as well.
  EXPECT_EQ(field(lines[1], "pgn"), "[Event \"a & b\"]\n\n1. e4 {100% \u00e9</a>} *\n");
  EXPECT_EQ(field(lines[1], "download"), "we<ird \"name\">.pgn");
}

TEST_F(HandMadePane, StandsBesideTheScreenOrUnderItWhereTheWindowIsNarrow) {
  Driver d;
  // The page is not opened again after the second window call, so the pane has to move when the
  // window is resized and not just when the page loads.
  d.window(1400, 900).open(page_, 0).read("layout").window(800, 900).read("layout");
  std::vector<std::string> lines;
  if (!d.run(lines)) GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
  for (const std::size_t line : {2u, 4u}) {
    const std::vector<double> screen = numbers(field(lines[line], "screen"));
    const std::vector<double> pane = numbers(field(lines[line], "pane"));
    ASSERT_EQ(screen.size(), 4u) << lines[line];
    ASSERT_EQ(pane.size(), 4u) << lines[line];
    // A box is left, top, width, height. The screen keeps its width of 640 in both windows: 1400
    // leaves 760 beside it, 800 only 160, so there the pane has to go below.
    EXPECT_EQ(screen[2], 640);
    if (line == 2) {  // beside, as tall
      EXPECT_GE(pane[0], screen[0] + screen[2]) << lines[line];
      EXPECT_EQ(pane[1], screen[1]) << lines[line];
      EXPECT_EQ(pane[3], screen[3]) << lines[line];
    } else {  // under, as wide
      EXPECT_GE(pane[1], screen[1] + screen[3]) << lines[line];
      EXPECT_EQ(pane[0], screen[0]) << lines[line];
      EXPECT_EQ(pane[2], screen[2]) << lines[line];
    }
  }
}

// What the page's link downloads: what chxtool export writes of the game file, and of the
// game file import makes of a PGN game.
TEST(PagePane, ThePgnLinkHoldsWhatExportWrites) {
  ScratchDir dir;
  boardvue::testing::copy_shipped_files(dir.path());
  fs::copy_file(fixture("annotations.pgn"), dir.path() / "annotations.pgn");
  // The import gives the game files whose export is compared with the pages made straight from the
  // PGN file; both ways must end in the same text.
  ASSERT_EQ(chxtool({"import", "annotations.pgn", "-o", "imported"}, dir.path()).status, 0);
  struct Case {
    std::vector<std::string> html;
    std::string exported, name;
  };
  const std::vector<Case> cases = {
      {{"opera.chx"}, "opera.chx", "opera.pgn"},
      {{"annotations.pgn"}, "imported/annot01.chx", "annotations.pgn"},
      {{"annotations.pgn", "--game", "2"}, "imported/annot02.chx", "annotations-2.pgn"},
  };
  Driver d;
  std::vector<std::string> want;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The page's name must stay at index 2, because args[2] is used below to open it.
    std::vector<std::string> args = {"html", "-o", "page" + std::to_string(i) + ".html"};
    args.insert(args.end(), cases[i].html.begin(), cases[i].html.end());
    const auto page = chxtool(args, dir.path());
    ASSERT_EQ(page.status, 0) << page.err;
    const auto exported = chxtool({"export", cases[i].exported}, dir.path());
    ASSERT_EQ(exported.status, 0) << exported.err;
    // An empty export would let the comparison pass for a link that holds nothing.
    ASSERT_FALSE(exported.out.empty());
    want.push_back(exported.out);
    d.open(dir.path() / args[2], 0).read("pgn");
  }
  std::vector<std::string> lines;
  if (!d.run(lines)) GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(field(lines[2 * i + 1], "pgn"), want[i]) << cases[i].exported;
    EXPECT_EQ(field(lines[2 * i + 1], "download"), cases[i].name) << cases[i].exported;
  }
}

// A PGN game's page, its pane read from the game by the wholegame layer.
class StudyPage : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"annotations.pgn", "annotated/greek-gift.pgn"}) {
      // Taking the filename drops the folder, so annotated/greek-gift.pgn lands beside
      // annotations.pgn, where the commands below look for it.
      fs::copy_file(fixture(name), dir_.path() / fs::path(name).filename());
    }
    for (const char* name : {"annotations", "greek-gift"}) {
      const std::string pgn = std::string(name) + ".pgn";
      const auto r = chxtool({"html", pgn, "-o", std::string(name) + ".html"}, dir_.path());
      ASSERT_EQ(r.status, 0) << r.err;
    }
    // The pages are made from the PGN files themselves; this import is there to give a game file
    // whose steps can be counted for last_.
    ASSERT_EQ(chxtool({"import", "annotations.pgn", "-o", "imported"}, dir_.path()).status, 0);
    // The last step that shows the replay screen: the one before the step from FINISH.
    last_ = boardvue::testing::steps_to_the_end(dir_.read("imported/annot01.chx")) - 1;
  }

  fs::path page(const std::string& name) const { return dir_.path() / (name + ".html"); }

  // The main line of the first game of annotations.pgn, and the position after each move as
  // the chess model writes it (from the start: entry 0), then after Black's null move.
  static std::vector<std::string> main_line() {
    return {"e4", "e5",  "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O",  "Be7", "Re1",
            "b5", "Bb3", "d6",  "c3",  "O-O", "h3", "Nb8", "d4",  "Nbd7", "Nbd2"};
  }
  static std::vector<std::string> positions() {
    // The positions come from the chess model playing the moves, not from the page, so the test
    // has something independent to hold the page against. With 21 moves the list has 22 entries,
    // and entry n is the position after n moves.
    chess::Position p = chess::parse_fen(chess::start_fen).position;
    std::vector<std::string> fens = {chess::to_fen(p)};
    for (const std::string& san : main_line()) {
      const chess::SanResult move = chess::parse_san(p, san);
      EXPECT_TRUE(move.ok) << san << ": " << move.error;
      p.play(move.move);
      fens.push_back(chess::to_fen(p));
    }
    return fens;
  }

  ScratchDir dir_;
  int last_ = 0;
};

TEST_F(StudyPage, ThePaneHoldsTheHeaderTheMovesAndEveryCommentWhole) {
  Driver d;
  d.open(page("annotations"), 0).read("pane").open(page("greek-gift"), 0).read("pane");
  std::vector<std::string> lines;
  if (!d.run(lines)) GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
  struct Case {
    std::size_t line;
    std::vector<std::string> parts;
  };
  const std::vector<Case> cases = {
      {1,
       {"Weiss, Anna \u2013 Schwarz, Bert", "Annotated", "Somewhere", "2024.01.02",
        "Before the first move\n\n1. e4!? After White's move",  // $2 as its sign
        "1... e5?! 0:04:59 +0.31 After Black's move 2. Nf3", "2. f4 exf4 gambit 3. Bc4!",
        "3. Nf3 g5?!", "3... d6", "2... Nc6 \u2a72 3. Bb5",  // $14 as its sign
        "11. Nbd2 A long comment that runs over many lines of the file and past the width of "
        "any panel, with a brace ) and a quote \" and a backslash \\ inside, to see that it "
        "comes back whole wherever it stands in the game. *"}},
      {3,
       {"Lichess Practice: Greek Gift: Greek Gift Introduction",
        "https://lichess.org/study/s5pLU7Of",
        "The Greek Gift sacrifice is a common tactical theme, where one side sacrifices their "
        "bishop by capturing the rook pawn of a castled king position (white playing Bxh7+ or "
        "black playing Bxh2+) usually in order to checkmate the opponent or gain significant "
        "material advantage. Play the Greek Gift sacrifice and maintain a winning position for "
        "4 moves to complete this exercise.\n\n1. Bxh7+",
        "1... Kxh7 Ng5 and Qh5 are very common follow-up moves to a Greek Gift sacrifice.",
        "2... Qxg5 3. Bxg5 Rh8 4. Qh5+ Kg8 5. Qg4 c5", "3. Qh5 Qxg5 4. Bxg5 *"}},
  };
  for (const Case& c : cases) {
    const std::string text = field(lines[c.line], "pane");
    for (const std::string& part : c.parts) {
      EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
    }
  }
  // A variation stands in a paragraph of its own.
  const std::string text = field(lines[1], "pane");
  // Paragraphs are parted by line breaks in the text read, so a break right after 2. Nf3 and one
  // right before 2. f4 show that the variation does not run on in the main line's paragraph.
  EXPECT_NE(text.find("2. Nf3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n2. f4"), std::string::npos) << text;
}

// Forward from the start, each step marks the move it plays (a comment step the comment) and
// shows the position after the moves played so far; opened at a step, and after u and End,
// the page marks what the steps forward marked there.
TEST_F(StudyPage, EachStepMarksItsMoveAndShowsItsPosition) {
  Driver d;
  d.open(page("annotations"), 0).read("marked").read("fen");
  for (int s = 1; s <= last_; ++s) d.key("d").read("marked").read("fen");
  // The index of the second open, just past the sweep's 3 * (last_ + 1) answers. From there the
  // marks are at +1, +4 and +7, each followed by its position.
  const std::size_t sweep = 3 * static_cast<std::size_t>(last_) + 3;
  const int opened = last_ / 2;
  d.open(page("annotations"), opened).read("marked").read("fen");
  d.key("u").read("marked").read("fen");
  d.key("End").read("marked").read("fen");
  std::vector<std::string> lines;
  if (!d.run(lines)) GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
  // The 21 moves take a step each besides the start, so a lower count could not hold them. It also
  // keeps opened - 1 a valid index below.
  ASSERT_GT(last_, 21);
  const std::vector<std::string> sans = main_line();
  const std::vector<std::string> fens = positions();
  std::vector<std::string> marked, shown;
  std::size_t played = 0;
  for (int s = 0; s <= last_; ++s) {
    const std::size_t at = s == 0 ? 1 : 3 * static_cast<std::size_t>(s) + 1;
    marked.push_back(field(lines[at], "marked"));
    shown.push_back(field(lines[at + 1], "fen"));
    // The count goes up when the mark is the next move expected. A step that marks a comment
    // leaves it alone, so the position must stay that of the move before. A move marked out of
    // turn does not count either, and the positions after it then fail.
    if (played < sans.size() && marked.back() == sans[played]) {
      ++played;
    } else if (played == sans.size()) {
      // The step of Black's missing last move, which marks White's last move still and
      // shows the position after it.
      ++played;
    }
    // After the last move is marked, the next step takes played from 21 to 22, one past the last
    // entry of fens; the limit holds the index at 21, the position after Nbd2.
    EXPECT_EQ(shown.back(), fens[std::min(played, fens.size() - 1)])
        << "step " << s << ", marked " << marked.back();
    // Where nothing is marked, the answer for the view is expected to be false, not absent.
    EXPECT_EQ(field(lines[at], "inview"), marked.back().empty() ? "false" : "true") << s;
  }
  EXPECT_GT(played, sans.size()) << "the steps marked every move of the main line in turn";
  struct Again {
    std::size_t line;
    int step;
  };
  // These three reach their steps by the address, by u and by End, and are compared with what the
  // sweep recorded, so a page that builds its state only while stepping forward would fail.
  for (const Again& a :
       {Again{sweep + 1, opened}, Again{sweep + 4, opened - 1}, Again{sweep + 7, last_}}) {
    EXPECT_EQ(field(lines[a.line], "marked"), marked[a.step]) << "step " << a.step;
    EXPECT_EQ(field(lines[a.line + 1], "fen"), shown[a.step]) << "step " << a.step;
  }
}

// A click on a move or a comment of the pane goes to the step that marks it.
TEST_F(StudyPage, AClickOnAMoveOrACommentGoesToItsStep) {
  // The order makes the clicks jump both ways: back from the last step to Bb5, on to Nbd7, then
  // back to the comment after the first move and to e4 before it.
  const std::vector<std::string> runs = {"Bb5", "Nbd7", "After White's move", "e4"};
  Driver d;
  d.open(page("annotations"), 0).read("marked");
  for (int s = 1; s <= last_; ++s) d.key("d").read("marked");
  for (const std::string& run : runs) d.run_text(run).read("marked");
  std::vector<std::string> lines;
  if (!d.run(lines)) GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
  std::vector<std::string> marked;
  for (int s = 0; s <= last_; ++s) marked.push_back(field(lines[2 * s + 1], "marked"));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // If a text is marked at several steps, the first of them is the one the click must reach.
    const auto first = std::find(marked.begin(), marked.end(), runs[i]);
    ASSERT_NE(first, marked.end()) << runs[i] << " is never marked";
    // The sweep fills 2 * last_ + 2 lines; after it each click takes two, its own answer and the
    // mark read after it.
    const std::size_t at = 2 * static_cast<std::size_t>(last_) + 2 + 2 * i;
    EXPECT_EQ(field(lines[at], "step"), std::to_string(first - marked.begin())) << runs[i];
    // The frame must be the forward one even when the click went back to an earlier step.
    EXPECT_EQ(field(lines[at], "frame"), "forward") << runs[i];
    EXPECT_EQ(field(lines[at + 1], "marked"), runs[i]);
  }
}

// Every page of a site has its pane.
TEST(PagePane, EveryPageOfASiteHasItsPane) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "games");
  dir.write("games/a.chx", ">Anna - Bert, 2001\n1. e4 e5\n* a comment\n2. Nf3\n");
  dir.write("games/b.chx", "1. d4 d5\n");
  ASSERT_EQ(chxtool({"html", "games", "-o", "site"}, dir.path()).status, 0);
  for (const char* page : {"site/a.html", "site/b.html"}) {
    // The string needs a name that outlives the searches, because the matches below point into it.
    // The test reads the HTML as text and so also runs where chromium is missing.
    const std::string html = dir.read(page);
    EXPECT_NE(html.find("<aside id=\"pane\">"), std::string::npos) << page;
    // The pane has a run to mark for each step the page shows.
    std::smatch pane, frames;
    ASSERT_TRUE(std::regex_search(html, pane, std::regex("\"pane\":\\{\"steps\":(\\d+)")));
    // The closing brace before the key tells the page's own count from the pane's, which comes
    // right after an opening brace.
    ASSERT_TRUE(std::regex_search(html, frames, std::regex("\\},\"steps\":(\\d+)")));
    EXPECT_EQ(pane[1], frames[1]) << page;
  }
  // The comment line of the game file must come out as the whole text of one span, without its
  // star.
  EXPECT_NE(dir.read("site/a.html").find(">a comment</span>"), std::string::npos);
}

}  // namespace
}  // namespace boardvue::chxtool::testing
