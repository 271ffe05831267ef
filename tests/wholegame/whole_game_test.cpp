/*
 * Checks what read_whole_game() makes of a game: tags, moves in SAN, notes, result, and for each
 * replay step its position and the move and comment it stands on. Games come from PGN turned into
 * game file text, from the program's game files and from short texts written in the tests.
 * Expected values come from the PGN source, from the chess rules played alongside, or from the
 * lines the replay itself shows. The last test compares the replay's state and screen before and
 * after a read, which must leave both alone.
 */
#include "wholegame/whole_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chess/fen.h"
#include "chess/san.h"
#include "display/gfx.h"
#include "platform/framebuffer.h"
#include "position/board.h"
#include "position/decoder.h"
#include "replay/stepping.h"
#include "wholegame/whole_game_fixture.h"

namespace boardvue::wholegame_tests {
namespace {

const std::string fixtures = BOARDVUE_FIXTURES_DIR "/chxtool/";

// Takes only the marks at the end: "e4!?" becomes "e4", while a check or mate sign stays.
std::string without_marks(std::string move) {
  while (!move.empty() && (move.back() == '!' || move.back() == '?')) move.pop_back();
  return move;
}

// Move -1 stands for the place before the first move, whose notes are kept in `leading`. The
// reference points into `g`, so `g` must outlive it.
const std::vector<pgn::PgnNote>& notes_of(const WholeGame& g, int move) {
  return move < 0 ? g.leading : g.moves[static_cast<std::size_t>(move)].notes;
}

// The game line the replay shows after each forward step from the start, run here on the
// replay itself (the state is the test's to spend).
std::vector<std::string> shown_lines(int steps) {
  gfx_set_drawing(false);
  // The empty first entry stands for step 0, so that lines[s] is the line of step s.
  std::vector<std::string> lines{""};
  for (int s = 0; s < steps; ++s) {
    step_forward();
    // The line's end and its padding go, since the note lines it is compared with carry neither.
    std::string line = game_lines[current_line];
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// ---- An imported study game --------------------------------------------------------------

class ImportedGameTest : public WholeGameTest {
 protected:
  void SetUp() override {
    source_ = pgn_game(testing::read_file(fixtures + "annotations.pgn"));
    // The composed text is both loaded and read as text, so the two calls must agree on `true`;
    // read() then gets the same view_ that load() set.
    load(imported(source_), true);
    game_ = read(true);
  }
  pgn::PgnGame source_;
  WholeGame game_;
};

TEST_F(ImportedGameTest, TakesTheTagsTheFileCarries) {
  EXPECT_EQ(game_.tags, source_.tags);
  EXPECT_EQ(game_.tag("Annotator"), "A. Reader");
  // The game's own termination marker, not its tag.
  EXPECT_EQ(game_.result, "*");
}

TEST_F(ImportedGameTest, MainLineIsThePgnsInSan) {
  ASSERT_EQ(game_.moves.size(), source_.moves.size());
  for (std::size_t i = 0; i < game_.moves.size(); ++i) {
    // The PGN's move text may carry a mark such as "!", which the game keeps as a note and not in
    // the SAN; hence the marks come off the source only.
    EXPECT_EQ(game_.moves[i].san, without_marks(source_.moves[i].text)) << i;
    // Two moves share a number: indexes 0 and 1 are move 1, and index 20 is White's move 11.
    EXPECT_EQ(game_.moves[i].number, static_cast<int>(i) / 2 + 1);
    EXPECT_EQ(game_.moves[i].white, i % 2 == 0);
  }
}

TEST_F(ImportedGameTest, KeepsCommentsWholeAndVariationsAndNags) {
  ASSERT_EQ(game_.leading.size(), 1u);
  EXPECT_EQ(game_.leading[0].text, "Before the first move");
  const auto& e4 = game_.moves[0].notes;
  // Notes keep their order: the mark on the move itself, then the numbered one, then the comment.
  ASSERT_EQ(e4.size(), 3u);
  EXPECT_EQ(e4[0].kind, pgn::PgnNote::Kind::nag);  // the mark glued to the move
  EXPECT_EQ(e4[0].text, "!");
  EXPECT_EQ(e4[1].text, "$2");
  EXPECT_EQ(e4[2].text, "After White's move");
  const auto& nf3 = game_.moves[2].notes;
  ASSERT_EQ(nf3.size(), 2u);
  EXPECT_EQ(nf3[0].kind, pgn::PgnNote::Kind::variation);
  EXPECT_EQ(nf3[0].text, source_.moves[2].notes[0].text);
  EXPECT_EQ(nf3[1].text, "(2. Bc4)");
  const auto& last = game_.moves.back().notes;
  ASSERT_EQ(last.size(), 1u);
  EXPECT_GT(last[0].text.size(), 150u);
  EXPECT_EQ(last[0].text,
            "A long comment that runs over many lines of the file and past the "
            "width of any panel, with a brace ) and a quote \" and a backslash "
            "\\ inside, to see that it comes back whole wherever it stands in "
            "the game.");
  // The clock command stays in the note's raw text; it is the pane that takes "0:04:59" out of it.
  EXPECT_NE(game_.moves[1].notes[1].text.find("[%clk 0:04:59]"), std::string::npos);
}

TEST_F(ImportedGameTest, PaneShowsItsClocksEvaluationsAndSigns) {
  const platform::GamePane pane = game_pane(game_);
  // True if some run has both this style and exactly this text, wherever it stands in the pane.
  const auto has = [&](platform::PaneStyle style, const std::string& text) {
    for (const platform::PaneRun& r : pane.runs) {
      if (r.style == style && r.text == text) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(platform::PaneStyle::clock, "0:04:59"));
  EXPECT_TRUE(has(platform::PaneStyle::eval, "+0.31"));
  EXPECT_TRUE(has(platform::PaneStyle::nag, "⩲"));
  EXPECT_TRUE(has(platform::PaneStyle::comment, "After Black's move"));
  EXPECT_TRUE(has(platform::PaneStyle::variation, "Qh4+"));
  // Step 0 is the start position, so the pane's number is that of the last step, one less than the
  // count of steps.
  EXPECT_EQ(pane.steps, static_cast<int>(game_.steps.size()) - 1);
  // The step a comment line stands on marks the comment's run.
  EXPECT_EQ(pane.runs[static_cast<std::size_t>(pane.marked[7])].text, "After Black's move");
  EXPECT_EQ(pane.runs[static_cast<std::size_t>(pane.marked[7])].step, 7);
}

TEST_F(ImportedGameTest, CommentStepsStandOnTheirComments) {
  // `move` and `comment` are indexes, into the moves and into that move's notes. The leading
  // comments fill steps 1 and 2, e4 and e5 are 3 and 4, so the comment on e4, its third note,
  // starts at step 5 as {5, 0, 2}.
  struct Place {
    int step, move, comment;
  };
  // Two lines for the leading comment, two for each comment after 1. e4 e5, one for each
  // variation after 2. Nf3; the long comment's first two lines; the rest stand on a move.
  const Place places[] = {{1, -1, 0}, {2, -1, 0}, {5, 0, 2},  {6, 0, 2},   {7, 1, 1},
                          {8, 1, 1},  {11, 2, 0}, {12, 2, 1}, {31, 20, 0}, {32, 20, 0}};
  // Steps not listed above keep -1 here, and the second loop then requires that they stand on no
  // comment.
  std::vector<int> comment_of(game_.steps.size(), -1);
  for (const Place& p : places) {
    ASSERT_LT(static_cast<std::size_t>(p.step), game_.steps.size());
    EXPECT_EQ(game_.steps[p.step].move, p.move) << "step " << p.step;
    EXPECT_EQ(game_.steps[p.step].comment, p.comment) << "step " << p.step;
    comment_of[p.step] = p.comment;
  }
  for (std::size_t s = 0; s < game_.steps.size(); ++s) {
    if (comment_of[s] < 0) {
      EXPECT_EQ(game_.steps[s].comment, -1) << "step " << s;
    }
  }
  // Black's missing last move, played as the king standing still, stands on White's.
  EXPECT_EQ(game_.steps[30].move, 20);
}

// ---- Every game of the annotated studies ---------------------------------------------------

class StudyTest : public WholeGameTest, public ::testing::WithParamInterface<const char*> {};

// Each game goes from PGN through the composed file into the program and back, and is then checked
// twice: its positions against a separate play-through of the PGN, its comment steps against the
// lines the replay shows.
TEST_P(StudyTest, EveryGameReadsBackWithItsPositionsAndCommentLines) {
  const std::vector<pgn::PgnGame> games =
      pgn::read_pgn(testing::read_file(fixtures + "annotated/" + GetParam()));
  ASSERT_FALSE(games.empty());
  for (const pgn::PgnGame& source : games) {
    SCOPED_TRACE("game " + std::to_string(source.number));
    const pgn::ComposedGame composed = pgn::compose_game_file(source);
    ASSERT_TRUE(composed.ok) << composed.problem.text();
    load(composed.text, true);
    const WholeGame g = read(true);
    ASSERT_EQ(g.moves.size(), source.moves.size());
    // The positions, from chess/ playing the PGN's own moves from its FEN, whose castling
    // rights, clocks and move number only the carried tag holds.
    chess::Position p = chess::Position::start();
    // A game without a FEN tag begins at the standard start position.
    if (!source.tag("FEN").empty()) p = chess::parse_fen(source.tag("FEN")).position;
    EXPECT_EQ(g.steps[0].fen, chess::to_fen(p));
    for (std::size_t i = 0; i < g.moves.size(); ++i) {
      // `p` must still be the position before the move when the move is parsed, written as SAN and
      // numbered, because play() changes all three: after a Black move the full-move number is
      // already one higher. Only the FEN is compared after play().
      const chess::SanResult san = chess::parse_san(p, source.moves[i].text);
      ASSERT_TRUE(san.ok) << source.moves[i].text;
      EXPECT_EQ(g.moves[i].san, chess::to_san(p, san.move));
      EXPECT_EQ(g.moves[i].number, p.fullmove_number) << i;
      p.play(san.move);
      EXPECT_EQ(g.steps[g.moves[i].step].fen, chess::to_fen(p)) << i;
    }
    // A comment step shows a line of the note it stands on.
    const std::vector<std::string> lines = shown_lines(static_cast<int>(g.steps.size()) - 1);
    int placed = 0;
    for (std::size_t s = 1; s < g.steps.size(); ++s) {
      const StepPlace& place = g.steps[s];
      if (place.comment < 0) continue;
      ++placed;
      const pgn::PgnNote& note = notes_of(g, place.move)[static_cast<std::size_t>(place.comment)];
      bool found = false;
      // A long note is split over several lines and a step shows one of them, so matching any one
      // is enough. The "* " is the mark that a comment line carries in the game file.
      for (const pgn::ShownLine& line : pgn::shown_note_lines({note}, 8, 100)) {
        found = found || "* " + line.text == lines[s];
      }
      EXPECT_TRUE(found) << "step " << s << " shows " << lines[s] << " for " << note.text;
    }
    for (const pgn::PgnMove& m : source.moves) {
      for (const std::string& comment : m.comments()) {
        // Comments holding a "[%" command are left out of this demand. For the others it asks only
        // that the game has some comment step, not that each comment has its own.
        if (comment.find("[%") == std::string::npos) {
          EXPECT_GT(placed, 0) << comment;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Annotated, StudyTest,
                         ::testing::Values("charles-xii.pgn", "checkmates.pgn", "greek-gift.pgn",
                                           "the-pin.pgn"),
                         [](const auto& info) {
                           // A test name may hold only letters, digits and underscores, so the
                           // ending and the hyphens go: "greek-gift.pgn" becomes "greekgift".
                           std::string name = info.param;
                           name = name.substr(0, name.find('.'));
                           std::erase(name, '-');
                           return name;
                         });

// ---- Game files of the program's own -----------------------------------------------------

TEST_F(WholeGameTest, PlainGameGivesItsCommentLinesTitleAndResult) {
  load(testing::read_file(BOARDVUE_GAMES_DIR "/adams.chx"));
  const WholeGame g = read();
  EXPECT_EQ(g.tag("White"), "Adams");
  EXPECT_EQ(g.tag("Date"), "1920.??.??");
  EXPECT_EQ(g.tag("Event"), "");
  EXPECT_EQ(g.result, "1-0");
  ASSERT_EQ(g.moves.size(), 45u);
  EXPECT_EQ(g.moves[31].san, "Qd7");
  ASSERT_EQ(g.moves[31].notes.size(), 1u);
  EXPECT_EQ(g.moves[31].notes[0].text, "The queen offers");
  EXPECT_EQ(g.moves[44].san, "Qxb7");
  ASSERT_EQ(g.moves[44].notes.size(), 1u);
  EXPECT_EQ(g.moves[44].notes[0].text, "Black resigns");
  // The begin line is step 1, so move index i stands at step i + 2 as long as no comment comes
  // before it. Index 31 is thus step 33, and its comment line follows at 34.
  EXPECT_EQ(g.steps[34].move, 31);
  EXPECT_EQ(g.steps[34].comment, 0);
}

TEST_F(WholeGameTest, LongCommentLinesComeWhole) {
  const std::string longer = "A comment far longer than the nineteen characters kept";
  load(">Anna - Bert, 1999\n* Opening words that run on and on\n1. e4 e5\n* " + longer +
       "\n2. Nf3\n");
  const WholeGame g = read();
  EXPECT_EQ(g.tag("White"), "Anna");
  EXPECT_EQ(g.tag("Black"), "Bert");
  ASSERT_EQ(g.leading.size(), 1u);
  EXPECT_EQ(g.leading[0].text, "Opening words that run on and on");
  ASSERT_EQ(g.moves.size(), 3u);
  ASSERT_EQ(g.moves[1].notes.size(), 1u);
  EXPECT_EQ(g.moves[1].notes[0].text, longer);
  // A comment ahead of the moves takes step 1 and no begin line is counted after it: e4 is step 2,
  // e5 step 3, and the long comment step 4.
  EXPECT_EQ(g.steps[1].comment, 0);
  EXPECT_EQ(g.steps[1].move, -1);
  EXPECT_EQ(g.steps[4].move, 1);
  EXPECT_EQ(g.steps[4].comment, 0);
  EXPECT_EQ(g.result, "");
}

// The step of Black's missing last move, and every step after it, stand on White's last move
// and show the position it left: Black to move, its counters and en passant square kept.
// A comment line's bytes as UTF-8 where they are that, else as the PC screen shows them.
TEST_F(WholeGameTest, CommentLinesKeepTheirLettersBeyondAscii) {
  struct Case {
    const char* name;
    std::string line, text;
  };
  // The same letter has different bytes in the two encodings: é is C3 A9 in UTF-8 and 82 in code
  // page 437. Read as code page 437, C3 and A9 are ├ and ⌐, which is what the mixed line must
  // give. C3 alone opens a UTF-8 sequence that never ends, so that line falls back as well.
  const Case cases[] = {
      {"UTF-8", "* Caf\xC3\xA9 f\xC3\xBCr 1\xC2\xBD", "Café für 1½"},
      {"code page 437", "* Caf\x82 f\x81r 1\xAB", "Café für 1½"},
      // One byte that is no UTF-8 makes the whole line the PC's.
      {"mixed", "* \xC3\xA9 and \x82", "├⌐ and é"},
      {"cut short", "* ends in \xC3", "ends in ├"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load("1. e4 e5\n" + c.line + "\n2. Nf3\n");
    const WholeGame g = read();
    ASSERT_EQ(g.moves.size(), 3u);
    ASSERT_EQ(g.moves[1].notes.size(), 1u);
    EXPECT_EQ(g.moves[1].notes[0].text, c.text);
  }
}

TEST_F(WholeGameTest, GameEndingOnWhitesMoveKeepsItsPositionToTheEnd) {
  struct Case {
    const char* name;
    std::string file;
    std::string last_san, fen, result;
  };
  // In "no black word" the text names no winner and writes Qxf7+, yet the SAN must end in "#" and
  // the result be 1-0, both of which follow from the mate on the board. In "en passant" the f3
  // square must be in the FEN although no black pawn can take there, and the result stays empty.
  const Case cases[] = {
      {"legall", testing::read_file(BOARDVUE_GAMES_DIR "/legall.chx"), "Nd5#",
       "rn1q1bnr/ppp1kB1p/3p2p1/3NN3/4P3/8/PPPP1PPP/R1BbK2R b KQ - 2 7", "1-0"},
      {"opera", testing::read_file(BOARDVUE_GAMES_DIR "/opera.chx"), "Rd8#",
       "1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5 b k - 1 17", "1-0"},
      {"no black word", "1. e4 e5\n2. Qh5 Nc6\n3. Bc4 Nf6\n4. Qxf7+\n", "Qxf7#",
       "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4", "1-0"},
      {"en passant", "1. e4 Nf6\n2. e5 d5\n3. f4\n", "f4",
       "rnbqkb1r/ppp1pppp/5n2/3pP3/5P2/8/PPPP2PP/RNBQKBNR b KQkq f3 0 3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.file);
    const WholeGame g = read();
    ASSERT_FALSE(g.moves.empty());
    const GameMove& last = g.moves.back();
    EXPECT_EQ(last.san, c.last_san);
    EXPECT_TRUE(last.white);
    EXPECT_EQ(g.steps[last.step].fen, c.fen);
    ASSERT_GT(g.steps.size(), static_cast<std::size_t>(last.step) + 1);
    for (std::size_t s = static_cast<std::size_t>(last.step) + 1; s < g.steps.size(); ++s) {
      EXPECT_EQ(g.steps[s].fen, c.fen) << "step " << s;
    }
    // The step after White's last move is Black's missing one. It has no entry among the moves, so
    // it points at the last move there is.
    EXPECT_EQ(g.steps[last.step + 1].move, static_cast<int>(g.moves.size()) - 1);
    EXPECT_EQ(g.steps[last.step + 1].comment, -1);
    EXPECT_EQ(g.result, c.result);
    EXPECT_FALSE(g.stopped);
  }
}

TEST_F(WholeGameTest, BlackMovingFirstStartsAtBlacksMove) {
  const pgn::PgnGame source =
      pgn_game(testing::read_file(fixtures + "annotations.pgn"), 1);  // "Black begins"
  load(imported(source), true);
  const WholeGame g = read(true);
  EXPECT_NE(g.steps[0].fen.find(" b "), std::string::npos) << g.steps[0].fen;
  ASSERT_EQ(g.moves.size(), 3u);
  EXPECT_EQ(g.moves[0].san, "Kd7");
  EXPECT_FALSE(g.moves[0].white);
  // The number comes from the start position, not from the index: Black's first move is still move
  // 40, and White's answer opens 41.
  EXPECT_EQ(g.moves[0].number, 40);
  EXPECT_EQ(g.moves[1].san, "O-O-O+");
  EXPECT_EQ(g.moves[1].number, 41);
  // White's king standing still, which opens the file's moves, stands on no move.
  EXPECT_EQ(g.steps[g.moves[0].step - 1].move, -1);
  EXPECT_EQ(g.result, "0-1");
}

TEST_F(WholeGameTest, FailingMoveStopsTheSteps) {
  load("1. e4 e5\n* no knight gets there\n2. Nd4\n");
  const WholeGame g = read();
  EXPECT_TRUE(g.stopped);
  ASSERT_EQ(g.moves.size(), 2u);
  // Begin line, two moves, the comment, the failed move.
  ASSERT_EQ(g.steps.size(), 6u);
  EXPECT_EQ(g.steps.back().move, 1);
  EXPECT_EQ(g.steps.back().comment, -1);
  // Step 3 is e5, the last move that worked. The comment and the failed move leave the board
  // alone, so the last step repeats its position.
  EXPECT_EQ(g.steps.back().fen, g.steps[3].fen);
  EXPECT_EQ(g.result, "");
}

// From the line that fails to the last of the game: comment lines whole, move lines as the
// loader keeps them (and the panel shows them).
TEST_F(WholeGameTest, StoppedGameKeepsTheLinesItDoesNotReach) {
  const std::string longer = "* later words, longer than a game line holds";
  struct Case {
    const char* name;
    std::string file;
    std::size_t moves;
    std::vector<std::string> unreached;
  };
  // A line is kept whole even if half of it was played: in "on Black's move", Nf3 counts as the
  // third move and still stands in "2 Nf3 Nd4". Move lines lose the dot after the number, as "2."
  // to "2".
  const Case cases[] = {
      {"on White's move",
       "1. e4 e5\n* no knight gets there\n2. Nd4 Nc6\n" + longer + "\n3. d4\n",
       2,
       {"2 Nd4 Nc6", longer, "3 d4"}},
      {"on Black's move", "1. e4 e5\n2. Nf3 Nd4\n* after it\n", 3, {"2 Nf3 Nd4", "* after it"}},
      {"on the last line", "1. e4 e5\n2. Nd4\n", 2, {"2 Nd4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.file);
    const WholeGame g = read();
    EXPECT_TRUE(g.stopped);
    EXPECT_EQ(g.moves.size(), c.moves);
    EXPECT_EQ(g.unreached, c.unreached);
  }
  load("1. e4 e5\n* all is well\n2. Nf3\n");
  // A game that runs to its end leaves no line behind.
  EXPECT_TRUE(read().unreached.empty());
}

TEST_F(WholeGameTest, MoveTheRulesRefuseKeepsItsLongForm) {
  // The decoder lets the kings stand side by side.
  load("1. e4 e5\n2. Ke2 Ke7\n3. Kd3 Kd6\n4. Kc4 Kc5\n5. a3\n");
  const WholeGame g = read();
  ASSERT_GE(g.moves.size(), 8u);
  EXPECT_EQ(g.moves[6].san, "Kc4");
  // With White's king on c4, a king on c5 stands next to it, so the move is illegal and has no
  // SAN; it is given by its two squares instead.
  EXPECT_EQ(g.moves[7].san, "Kd6-c5");
  // The position the decoder's board shows, White to move.
  EXPECT_EQ(g.steps[g.moves[7].step].fen.substr(0, g.steps[g.moves[7].step].fen.find(' ') + 2),
            "rnbq1bnr/pppp1ppp/8/2k1p3/2K1P3/8/PPPP1PPP/RNBQ1BNR w");
}

// ---- The replay, before and after --------------------------------------------------------

struct ReplayBytes {
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> state;
  bool drawing = true;
  bool operator==(const ReplayBytes&) const = default;
};

// Copies the object's raw bytes. Taking it by reference keeps an array an array, so that sizeof
// covers all its elements; a pointer passed here would give only its own bytes.
template <typename T>
void append(std::vector<std::uint8_t>& into, const T& part) {
  const auto* from = reinterpret_cast<const std::uint8_t*>(&part);
  into.insert(into.end(), from, from + sizeof part);
}

// The test sees a change only in what is listed here, so a new variable of the replay has to be
// added to be guarded. The pixels are copied as one run from row 0, which relies on the rows lying
// one after another in memory.
ReplayBytes replay_bytes() {
  const platform::Framebuffer& fb = platform::framebuffer();
  ReplayBytes b{
      {fb.row(0), fb.row(0) + platform::screen_width * platform::screen_height}, {}, gfx_drawing()};
  append(b.state, board), append(b.state, played_moves), append(b.state, played_count);
  append(b.state, played_top), append(b.state, current_line), append(b.state, side_to_move);
  append(b.state, redo_mode), append(b.state, error_flag), append(b.state, replay_stop);
  append(b.state, panel_first_line), append(b.state, highlight_row);
  append(b.state, move_text), append(b.state, long_move);
  return b;
}

TEST_F(WholeGameTest, LeavesTheReplayAsItWas) {
  const std::string games[] = {testing::read_file(BOARDVUE_GAMES_DIR "/opera.chx"),
                               "1. e4 e5\n* no knight gets there\n2. Nd4\n"};
  for (const std::string& game : games) {
    // Both settings are tried, since a read that simply turned drawing back on at its end would
    // pass with the first alone.
    for (const bool drawing : {true, false}) {
      SCOPED_TRACE(game.substr(0, 20) + (drawing ? ", drawing" : ", not drawing"));
      load(game);
      gfx_set_drawing(drawing);
      const ReplayBytes before = replay_bytes();
      const std::string said = session_->output();
      const WholeGame g = read();
      // Shows that the read really walked the game; the stopped game has exactly six steps.
      EXPECT_GT(g.steps.size(), 5u);
      EXPECT_TRUE(replay_bytes() == before);
      EXPECT_EQ(session_->output(), said);
    }
  }
}

}  // namespace
}  // namespace boardvue::wholegame_tests
