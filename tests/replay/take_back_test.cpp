#include "position/take_back.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "replay/replay_fixture.h"

namespace boardvue::replay_tests {
namespace {

struct Game {
  const char* name;
  const char* content;
  int steps;  // forward steps, the opening comment included
};

const Game games[] = {
    {"quiet moves and captures", "1. e4 d5\n2. exd5 Qxd5\n3. Nc3 Qa5\n", 7},
    {"promotions that capture", "$\nWKe1\nWPe7\nWNb1\nBKa1\nBRd8\nBPc2\n$\n1. exd8=Q cxb1=N\n", 3},
    {"quiet promotions", "$\nWKa1\nWPe7\nBKh1\nBPd2\n$\n1. e8=Q d1=R\n", 3},
    {"en passant by White", "1. e4 Nf6\n2. e5 d5\n3. exd6ep Ng8\n", 7},
    {"en passant by Black", "1. Nf3 d5\n2. Nc3 d4\n3. e4 dxe3ep\n", 7},
    {"short castlings", "$\nWKe1\nWRa1\nWRh1\nBKe8\nBRa8\nBRh8\n$\n1. 0-0 0-0\n", 3},
    {"long castlings", "$\nWKe1\nWRa1\nWRh1\nBKe8\nBRa8\nBRh8\n$\n1. 0-0-0 0-0-0\n", 3},
    {"Black's king null move", "1. e4 e5\n2. Qh5 Nc6\n3. Qxf7+\n", 7},
    {"a comment between moves", "1. e4 e5\n* middle\n2. d4 d5\n", 6},
};

struct Picture {
  std::string board;
  std::vector<std::uint8_t> pixels;
};

Picture picture() {
  return {board_state(), board_pixels()};
}

// Each back step restores the board and the screen of the step before; each redo step
// restores those after it.
TEST_F(ReplayTest, TakeBackAndRedoRestoreEveryPosition) {
  for (const Game& game : games) {
    SCOPED_TRACE(game.name);
    start(game.content);
    std::vector<Picture> after{picture()};
    for (int i = 1; i <= game.steps; ++i) {
      step_forward();
      ASSERT_EQ(error_flag, 'n') << "forward step " << i << ", code " << error_code;
      after.push_back(picture());
    }
    const std::int16_t entries = played_count;
    for (int i = game.steps; i >= 2; --i) {
      SCOPED_TRACE("back from step " + std::to_string(i));
      step_back();
      ASSERT_EQ(error_flag, 'n') << error_code;
      EXPECT_EQ(board_state(), after[i - 1].board);
      EXPECT_TRUE(board_pixels() == after[i - 1].pixels);
    }
    EXPECT_EQ(played_top, 1);
    for (int i = 2; i <= game.steps; ++i) {
      SCOPED_TRACE("redo step " + std::to_string(i));
      step_forward();
      ASSERT_EQ(error_flag, 'n') << error_code;
      EXPECT_EQ(board_state(), after[i].board);
      EXPECT_TRUE(board_pixels() == after[i].pixels);
    }
    EXPECT_EQ(played_count, entries);
  }
}

// One entry taken back on a board set up by hand.
struct HandMadeEntry {
  const char* name;
  const char* before;  // "wQe8 bRd8"; every other square empty
  const char* text;
  char captured;
  const char* after;  // the squares that must then read so; "x" for empty
  char flag;
  int code;           // -1: whatever was there
  int mover;          // -1: left as it was
  const char* shown;  // the " Last Move " field's first 8 characters; nullptr: untouched
  int calls;          // of show_diagnostic: the failures it reports, then one at the end
};

const HandMadeEntry hand_made[] = {
    {"quiet", "wPe4", " Pe2-e4  ", 'x', "wPe2 xe4", 'n', -1, 15, "  Pe2-e4", 1},
    {"a blank captured letter restores nothing", "wPe4", " Pe2-e4  ", ' ', "wPe2 xe4", 'n', -1, 15,
     "  Pe2-e4", 1},
    {"capture by White", "wBb5", " Bf1-b5  ", 'N', "wBf1 bNb5", 'n', -1, 15, "  Bf1-b5", 1},
    {"capture by Black", "bQd5", " Qd8-d5  ", 'P', "bQd8 wPd5", 'n', -1, 4, "  Qd8-d5", 1},
    // Letters only are compared: a black knight on White's square moves back all the same.
    {"colours are not compared", "bNf3", " Ng1-f3  ", 'x', "bNg1 xf3", 'n', -1, 4, "  Ng1-f3", 1},
    {"promotion", "wQe8", "Pe7-e8=Q", 'x', "wPe7 xe8", 'n', 112, 15, " Pe7-e8=", 2},
    {"promotion that captured", "bNa1", "Pb2-a1=N", 'R', "bPb2 wRa1", 'n', 112, 4, " Pb2-a1=", 2},
    // The three characters are tested on their own: a rank-2 origin and rank-1 target qualify.
    {"promotion test by characters", "wQe1", "Pe2-e1=Q", 'x', "wPe2 xe1", 'n', 112, 15,
     " Pe2-e1=", 2},
    {"no '=' is no promotion", "wQe8", "Pe7-e8Q ", 'x', "wQe8 xe7", 'y', 112, -1, " Pe7-e8Q", 2},
    {"origin not on rank 7", "wQe8", "Pe6-e8=Q", 'x', "wQe8 xe6", 'y', 112, -1, " Pe6-e8=", 2},
    {"another piece on the destination", "wBf3", " Ng1-f3  ", 'x', "wBf3 xg1", 'y', 112, -1,
     "  Ng1-f3", 2},
    {"en passant by White", "wPd6", "Pe5-d6ep ", 'P', "wPe5 bPd5 xd6", 'n', -1, 15, " Pe5-d6e", 1},
    {"en passant by Black", "bPe3", "Pd4-e3ep ", 'P', "bPd4 wPe4 xe3", 'n', -1, 4, " Pd4-e3e", 1},
    // The square below a1 is off the board: nothing is put back.
    {"en passant mark at a1", "wPa1", "Pb2-a1ep ", 'P', "wPb2 xa1", 'n', -1, 15, " Pb2-a1e", 1},
    {"Black's king null move", "bKe8", " Ke8-e8  ", ' ', "bKe8", 'n', -1, 4, "  Ke8-e8", 1},
    {"no '-' reads no square", "wPe4", " Pe2e4   ", 'x', "wPe4 xe2", 'y', 8, -1, "  Pe2e4 ", 3},
    // Both squares are read: the origin's failure stands, and when both fail the second's.
    {"origin unreadable", "wPe4", " Pe9-e4  ", 'x', "wPe4", 'y', 9, -1, "  Pe9-e4", 2},
    {"both squares unreadable", "wPe4", " Pe9-z4  ", 'x', "wPe4", 'y', 8, -1, "  Pe9-z4", 3},
    {"comment", "wPe4", "* Begin t", ' ', "wPe4", 'n', -1, -1, nullptr, 1},
    {"the start line", "wPe4", ".......ST", ' ', "wPe4", 'n', -1, -1, nullptr, 1},
};

void place(const char* description) {
  for (Square& s : board) s.piece = 'x';
  char token[8];
  int used = 0;
  while (std::sscanf(description, " %7s%n", token, &used) == 1) {
    description += used;
    Square& s = board[sq(token + 2)];
    const bool white = token[0] == 'w';
    s.piece = token[1];
    s.piece_colour = white ? 15 : 4;
    s.outline_colour = white ? 0 : 15;
  }
}

void expect_squares(const char* description) {
  char token[8];
  int used = 0;
  while (std::sscanf(description, " %7s%n", token, &used) == 1) {
    description += used;
    if (token[0] == 'x') {
      EXPECT_EQ(at(token + 1), "x") << token + 1;
    } else {
      EXPECT_EQ(at(token + 2), std::string(token, 2)) << token + 2;
    }
  }
}

TEST_F(ReplayTest, TakeBackOfEveryKindOfEntry) {
  start("1. e4 e5\n");
  for (const HandMadeEntry& e : hand_made) {
    SCOPED_TRACE(e.name);
    place(e.before);
    draw_all_pieces();
    gfx_set_text_cell(29, 60);
    gfx_write_text("--------");
    std::snprintf(played_moves[2].text, sizeof played_moves[2].text, "%s", e.text);
    played_moves[2].captured = e.captured;
    played_count = 3;
    played_top = 2;
    error_flag = 'n';
    error_code = 0;
    mover_colour = 99;
    last_extended_key = 117;  // each diagnostics call now flips the stop switch
    stop_on_error = 'y';
    take_back_move();
    EXPECT_EQ(played_top, 1);
    expect_squares(e.after);
    EXPECT_EQ(error_flag, e.flag);
    if (e.code >= 0) {
      EXPECT_EQ(error_code, e.code);
    }
    EXPECT_EQ(mover_colour, e.mover < 0 ? 99 : e.mover);
    EXPECT_EQ(comment_step, e.shown == nullptr ? 'y' : 'n');
    EXPECT_EQ(text_at(29, 60, 8), e.shown == nullptr ? "--------" : e.shown);
    EXPECT_EQ(stop_on_error, e.calls % 2 == 1 ? 'n' : 'y');
  }
}

TEST_F(ReplayTest, TakeBackSetsToSquareToTheOrigin) {
  start("1. e4 e5\n");
  forward(2);
  to_square = -1;
  step_back();
  EXPECT_EQ(to_square, sq("e2"));
}

// Alt+3's line after taking a castling back still shows the rook's castled square, which the
// castling itself set: the take-back of a castling sets no square to draw.
TEST_F(ReplayTest, TakingBackACastlingLeavesTheSquareToDraw) {
  const struct {
    const char* name;
    const char* game;
    int steps;  // forward steps up to and including the castling, the start line's first
    int square;
  } cases[] = {
      {"White 0-0", "1. e4 e5\n2. Nf3 Nf6\n3. Bc4 Bc5\n4. 0-0 0-0\n", 8, 40},
      {"Black 0-0", "1. e4 e5\n2. Nf3 Nf6\n3. Bc4 Bc5\n4. 0-0 0-0\n", 9, 47},
      {"White 0-0-0", "1. d4 d5\n2. Nc3 Nc6\n3. Bf4 Bf5\n4. Qd2 Qd7\n5. 0-0-0 0-0-0\n", 10, 24},
      {"Black 0-0-0", "1. d4 d5\n2. Nc3 Nc6\n3. Bf4 Bf5\n4. Qd2 Qd7\n5. 0-0-0 0-0-0\n", 11, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.game);
    forward(c.steps);
    ASSERT_EQ(error_flag, 'n') << error_code;
    ASSERT_EQ(square_to_draw, c.square);
    last_extended_key = 122;  // Alt+3
    show_diagnostic();
    const std::string castled = message_buffer;
    const std::int16_t top = played_top;
    step_back();
    ASSERT_EQ(played_top, top - 1);
    ASSERT_EQ(at(c.square % 2 ? "e8" : "e1"), c.square % 2 ? "bK" : "wK");
    last_extended_key = 122;
    show_diagnostic();
    EXPECT_EQ(std::string(message_buffer), castled);
    EXPECT_EQ(castled.rfind(" " + std::to_string(c.square) + " ", 0), 0u) << castled;
  }
}

// With Ctrl+End selected every diagnostics call toggles the stop switch, so the calls count.
TEST_F(ReplayTest, APromotionReportsItsMismatchBeforeClearingIt) {
  start("$\nWKa1\nWPe7\nBKh1\nBPd3\n$\n1. e8=Q d2\n");
  forward(3);
  last_extended_key = 117;
  stop_on_error = 'y';
  error_code = 0;
  step_back();  // d2: the closing call only
  EXPECT_EQ(stop_on_error, 'n');
  EXPECT_EQ(error_code, 0);
  step_back();  // e8=Q: the mismatch call, then the closing call
  EXPECT_EQ(stop_on_error, 'n');
  EXPECT_EQ(error_code, 112);
  EXPECT_EQ(error_flag, 'n');
  EXPECT_EQ(at("e7"), "wP");
  EXPECT_EQ(at("e8"), "x");
}

}  // namespace
}  // namespace boardvue::replay_tests
