/*
 * Checks that shown_step() names the step the replay loop is on after each key, and that the board
 * then holds that step's pieces. load() queues the keys, read() works out the game's steps, and
 * follow() runs the loop with a hook that records one entry per key. Those entries are held
 * against a small model of the keys and against the positions in the WholeGame.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "chess/fen.h"
#include "position/board.h"
#include "position/decoder.h"
#include "replay/key_loop.h"
#include "wholegame/replayed_moves.h"
#include "wholegame/whole_game_fixture.h"

namespace boardvue::wholegame_tests {
namespace {

// What the hook saw after each key: the step it names, and the pieces on the board.
struct Seen {
  int step;
  std::string pieces;
};

// The hook takes no arguments, so follow() hands it the game and the result list through these
// two; both point at data that lives only for that call.
const WholeGame* followed = nullptr;
std::vector<Seen>* seen = nullptr;

// Keeps the FEN up to its first space, so side to move, castling rights and counters are not
// compared.
std::string pieces_of(const std::string& fen) {
  return fen.substr(0, fen.find(' '));
}

void record_key() {
  chess::Position p;
  read_board(board, p);
  seen->push_back({shown_step(*followed), pieces_of(chess::to_fen(p))});
}

// Runs the replay loop on its keys, seeing each.
std::vector<Seen> follow(const WholeGame& g) {
  std::vector<Seen> got;
  followed = &g;
  seen = &got;
  key_taken_hook = record_key;
  replay_loop();
  key_taken_hook = nullptr;
  return got;
}

struct Case {
  const char* name;
  std::string game;
  std::string keys;  // 'd' forward, 'u' back, 'D' and 'U' the arrow keys
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name << " (" << c.keys << ")";
}

std::string typed(const std::string& keys) {
  std::string out;
  for (char k : keys) {
    // An arrow key arrives as two bytes, a zero and then a scan code: 'P' for down, 'H' for up.
    if (k == 'D' || k == 'U') {
      out += '\0';
      out += k == 'D' ? 'P' : 'H';
    } else {
      out += k;
    }
  }
  return out + "\x1b";
}

// Where the keys take the replay: a step a key, forward or back, never back past step 1.
std::vector<int> expected_steps(const std::string& keys, int last) {
  std::vector<int> steps;
  int s = 0;
  for (char k : keys) {
    // "dddudd" gives 1, 2, 3, 2, 3, 4; "uudd" gives 0, 0, 1, 2, as a back key moves only from step
    // 2 on.
    if (k == 'd' || k == 'D') s = std::min(s + 1, last);
    if ((k == 'u' || k == 'U') && s >= 2) --s;
    steps.push_back(s);
  }
  return steps;
}

const std::string comments = "* first\n* second\n1. e4 e5\n* middle\n2. d4 d5\n* last\n3. c4\n";

const Case cases[] = {
    {"forward_and_back", testing::read_file(BOARDVUE_GAMES_DIR "/opera.chx"), "dddudd"},
    {"back_then_redo", testing::read_file(BOARDVUE_GAMES_DIR "/opera.chx"), "ddddduuudddd"},
    {"arrows", testing::read_file(BOARDVUE_GAMES_DIR "/opera.chx"), "DDDUUDdUd"},
    {"back_past_the_start", comments, "ddduuuuuudd"},
    {"over_comments", comments, "ddddddduuuudddd"},
    {"back_at_step_0", comments, "uudd"},
    {"to_the_missing_black_move", comments, "dddddddddduud"},
};

class ShownStepTest : public WholeGameTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ShownStepTest, NamesTheStepTheReplayShows) {
  const Case& c = GetParam();
  load(c.game, false, typed(c.keys));
  const WholeGame g = read();
  const std::vector<Seen> got = follow(g);
  const std::vector<int> want = expected_steps(c.keys, static_cast<int>(g.steps.size()) - 1);
  // The closing Escape leaves no record, so the entries match the keys one to one.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].step, want[k]) << "after key " << k + 1;
    EXPECT_EQ(got[k].pieces, pieces_of(g.steps[static_cast<std::size_t>(got[k].step)].fen))
        << "after key " << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, ShownStepTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholeGameTest, FailedStepIsShownUntilTheReplayStops) {
  load("1. e4 e5\n* no knight gets there\n2. Nd4\n", false, typed("ddddduu"));
  const WholeGame g = read();
  ASSERT_TRUE(g.stopped);
  const std::vector<Seen> got = follow(g);
  ASSERT_GE(got.size(), 5u);
  // The begin line is step 1, e4 2, e5 3 and the comment 4, so the fifth key reaches the failing
  // 2. Nd4.
  EXPECT_EQ(got[4].step, 5);
  // Frozen: the keys after it change nothing.
  for (std::size_t k = 5; k < got.size(); ++k) EXPECT_EQ(got[k].step, 5);
}

}  // namespace
}  // namespace boardvue::wholegame_tests
