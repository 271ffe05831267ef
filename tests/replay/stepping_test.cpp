#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "replay/replay_fixture.h"

namespace boardvue::replay_tests {
namespace {

const std::string blank9(9, ' ');

struct StepRow {
  char step;  // 'f' forward, 'b' back, '-' the start
  std::vector<std::pair<const char*, const char*>> squares;
  const char* label;
  // Panel row of the cursor's line. A move line takes two steps, one for each side, so the row can
  // stay the same from one step to the next.
  int highlight;
  std::string last_move;
  char side;
  // Turns 'y' on a step back and stays 'y' while recorded entries are replayed, the last one
  // included. The first step that decodes a new word sets it to 'n'.
  char redo;
};

TEST_F(ReplayTest, StepByStepForwardBackAndRedo) {
  start("1. e4 e5\n2. Nf3 Nc6\n");
  const std::vector<StepRow> rows = {
      {'-', {{"e2", "wP"}, {"e7", "bP"}, {"g1", "wN"}}, " WHITEs Move ", 4, blank9, 'W', 'n'},
      {'f', {{"e2", "wP"}}, " WHITEs Move ", 5, blank9, 'W', 'n'},
      {'f', {{"e2", "x"}, {"e4", "wP"}}, " BLACKs Move ", 6, " Pe2-e4  ", 'B', 'n'},
      {'f', {{"e7", "x"}, {"e5", "bP"}}, " WHITEs Move ", 6, " Pe7-e5  ", 'W', 'n'},
      {'f', {{"g1", "x"}, {"f3", "wN"}}, " BLACKs Move ", 7, " Ng1-f3  ", 'B', 'n'},
      // The label names the side now to move; side_to_move keeps what the panel rule needs.
      {'b', {{"g1", "wN"}, {"f3", "x"}}, " WHITEs Move ", 6, "  Ng1-f3 ", 'B', 'y'},
      {'b', {{"e7", "bP"}, {"e5", "x"}, {"e4", "wP"}}, " BLACKs Move ", 6, "  Pe7-e5 ", 'W', 'y'},
      {'f', {{"e7", "x"}, {"e5", "bP"}}, " WHITEs Move ", 6, " Pe7-e5  ", 'W', 'y'},
      {'f', {{"g1", "x"}, {"f3", "wN"}}, " BLACKs Move ", 7, " Ng1-f3  ", 'B', 'y'},
      // Every entry is on the board again: Black's word of line 3 is decoded from the split.
      {'f', {{"b8", "x"}, {"c6", "bN"}}, " WHITEs Move ", 7, " Nb8-c6  ", 'W', 'n'},
  };
  int step = 0;
  for (const StepRow& row : rows) {
    SCOPED_TRACE("step " + std::to_string(step++));
    // The '-' row takes no step, so it checks the screen as start() drew it.
    if (row.step == 'f') step_forward();
    if (row.step == 'b') step_back();
    for (const auto& [square, piece] : row.squares) EXPECT_EQ(at(square), piece) << square;
    EXPECT_EQ(label(), row.label);
    EXPECT_EQ(highlighted_rows(), std::vector<int>{row.highlight});
    EXPECT_EQ(screen().cell(row.highlight, 57).colour, 14);
    EXPECT_EQ(last_move_field(), row.last_move);
    EXPECT_EQ(side_to_move, row.side);
    EXPECT_EQ(redo_mode, row.redo);
    EXPECT_EQ(error_flag, 'n');
  }
  EXPECT_EQ(played_count, 6);
  EXPECT_EQ(played_top, 5);
}

// Every row shows the line the panel state says, the highlight on the cursor's row.
void expect_panel_in_step() {
  EXPECT_EQ(highlight_row, 4 + current_line - panel_first_line);
  EXPECT_EQ(panel_scroll_line, panel_first_line + 10);
  for (int row = 4; row <= 22; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    // panel_form() overwrites work_line and panel_text, so each check leaves those two globals
    // changed before the next step.
    EXPECT_EQ(text_at(row, 57, 21), panel_form(panel_first_line + row - 4));
    EXPECT_EQ(screen().cell(row, 57).colour, row == highlight_row ? 14 : 15);
  }
}

TEST_F(ReplayTest, PanelScrollsElevenTimesEachWayForTwentyNineLines) {
  std::string content;
  for (int i = 1; i <= 27; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "* note %02d\n", i);
    content += line;
  }
  start(content);
  ASSERT_EQ(line_count, 29);

  int scrolls = 0;
  std::vector<std::pair<int, int>> last_lines;  // cursor line and its row, from line 22 on
  while (current_line < line_count) {
    const std::int16_t first = panel_first_line;
    step_forward();
    scrolls += panel_first_line - first;
    if (panel_first_line != first) {
      EXPECT_EQ(highlight_row, 14);
    }
    if (current_line >= 22) last_lines.emplace_back(current_line, highlight_row);
    SCOPED_TRACE("forward to line " + std::to_string(current_line));
    expect_panel_in_step();
  }
  EXPECT_EQ(scrolls, 11);
  EXPECT_EQ(replay_stop, 'y');
  const std::vector<std::pair<int, int>> expected = {{22, 15}, {23, 16}, {24, 17}, {25, 18},
                                                     {26, 19}, {27, 20}, {28, 21}, {29, 22}};
  EXPECT_EQ(last_lines, expected);

  int scrolls_back = 0;
  while (current_line > 1) {
    const std::int16_t first = panel_first_line;
    step_back();
    scrolls_back += first - panel_first_line;
    if (panel_first_line != first) {
      EXPECT_EQ(highlight_row, 14);
    }
    SCOPED_TRACE("back to line " + std::to_string(current_line));
    expect_panel_in_step();
  }
  EXPECT_EQ(scrolls_back, 11);
  EXPECT_EQ(panel_first_line, 0);
  EXPECT_EQ(highlight_row, 5);
  EXPECT_EQ(played_top, 1);
}

// What a step leaves for the steps after it, apart from the picture.
std::string texts_left() {
  std::string all = std::string(work_line) + "|" + move_text + "|" + panel_text + "|" +
                    white_move_text + "|" + black_move_text + "|" + long_move + "|";
  for (std::int16_t i = 0; i < played_count; ++i) all += std::string(played_moves[i].text) + ",";
  for (const std::int16_t n : {current_line, panel_first_line, panel_last_line, panel_scroll_line,
                               highlight_row, highlight_colour, error_code}) {
    all += std::to_string(n) + " ";
  }
  return all + board_state() + error_flag + replay_stop;
}

// Replaying undrawn (as chxtool does) skips the panel rows and pieces whose texts are written
// over: every step leaves what a drawn step leaves.
TEST_F(ReplayTest, UndrawnStepsLeaveWhatDrawnStepsLeave) {
  // The knights go out and home again for 30 moves. That makes 60 half-moves, enough to scroll the
  // panel while the position keeps repeating.
  std::string long_game;
  for (int i = 1; i <= 30; ++i)
    long_game += std::to_string(i) + (i % 2 ? ". Nf3 Nf6\n" : ". Ng1 Ng8\n");
  for (const std::string& content :
       {std::string("1. e4 e5\n* a note\n2. Nf3 Nc6\n3. Bb5\n"), long_game,
        std::string("1. e4 e5\n2. Qh5 Nc6\n3. Bc4 Nf6\n4. Qxf7#\n"),
        std::string("1. e4 e5\n2. Ke3 Ke6\n3. Qh9 Nc6\n")}) {
    SCOPED_TRACE(content);
    std::vector<std::string> drawn, undrawn;
    for (const bool drawing : {true, false}) {
      // Switched before start(), so the undrawn run also skips the drawing of the opening screen
      // and not just that of the steps.
      gfx_set_drawing(drawing);
      // Texts a new game does not reset, the same for both replays.
      white_move_text[0] = black_move_text[0] = long_move[0] = '\0';
      error_code = 0;
      start(content);
      std::vector<std::string>& left = drawing ? drawn : undrawn;
      left.push_back(texts_left());
      // Ends at the last line or at the first failure. The limit of 70 lies above the 60
      // half-moves of the long game and keeps a cursor that no longer advances from hanging the
      // test.
      for (int i = 0; i < 70 && current_line < line_count && error_flag == 'n'; ++i) {
        step_forward();
        left.push_back(texts_left());
      }
      // The switch is program-wide, so it is turned on again before later replays and tests depend
      // on the screen.
      gfx_set_drawing(true);
    }
    EXPECT_EQ(undrawn, drawn);
  }
}

TEST_F(ReplayTest, TwoOpeningCommentsCanBeSteppedOverAgain) {
  start("* one\n* two\n1. e4 e5\n");
  // Each comment is a step and an entry of its own: entry 0 is the start, 1 is "* one" and 2 is "*
  // two".
  forward(2);
  EXPECT_EQ(current_line, 2);
  EXPECT_EQ(played_top, 2);
  const std::string board_before = board_state();

  step_back();
  EXPECT_EQ(current_line, 1);
  EXPECT_EQ(highlighted_rows(), std::vector<int>{5});
  EXPECT_EQ(board_state(), board_before);
  EXPECT_EQ(label(), " WHITEs Move ");
  EXPECT_EQ(side_to_move, 'W');
  EXPECT_EQ(last_move_field(), blank9);
  EXPECT_EQ(redo_mode, 'y');

  step_forward();
  EXPECT_EQ(current_line, 2);
  EXPECT_EQ(played_top, 2);
  // Redoing the second comment moves played_top back to 2 without recording the comment a second
  // time.
  EXPECT_EQ(played_count, 3);
  EXPECT_EQ(board_state(), board_before);

  step_forward();
  EXPECT_EQ(redo_mode, 'n');
  EXPECT_EQ(current_line, 3);
  EXPECT_EQ(at("e4"), "wP");
  EXPECT_EQ(label(), " BLACKs Move ");
  EXPECT_EQ(last_move_field(), " Pe2-e4  ");
}

TEST_F(ReplayTest, BackStepAtTheStartTakesNothingBack) {
  start("1. e4 e5\n");
  diagnostics_on = 'y';
  last_extended_key = 124;  // the line with the error code
  for (int cursor = 0; cursor <= 1; ++cursor) {
    SCOPED_TRACE("cursor on line " + std::to_string(cursor));
    ASSERT_EQ(current_line, cursor);
    const std::string board_before = board_state();
    // Cleared on each pass, so the 111 below must come from this back step and not from the
    // previous one.
    error_code = 0;
    step_back();
    EXPECT_EQ(error_code, 111);
    // Code 111 is only recorded. The flag stays 'n', so the replay is not frozen and the forward
    // step below still works.
    EXPECT_EQ(error_flag, 'n');
    EXPECT_EQ(text_at(30, 10, 7), " n 111 ");
    EXPECT_EQ(label(), " WHITEs Move ");
    EXPECT_EQ(side_to_move, 'W');
    EXPECT_EQ(comment_step, 'y');
    EXPECT_EQ(mover_colour, 15);
    EXPECT_EQ(current_line, cursor);
    EXPECT_EQ(highlighted_rows(), std::vector<int>{4 + cursor});
    EXPECT_EQ(board_state(), board_before);
    step_forward();
  }
  EXPECT_EQ(at("e4"), "wP");
  EXPECT_EQ(label(), " BLACKs Move ");
}

struct ForwardFailure {
  const char* game;
  int steps;  // the last one fails
  int code;
  int row;
  const char* marked_row;  // columns 57 to 78 after the failure
  const char* back_mark;   // columns 71 to 78 after a back step
};

const ForwardFailure forward_failures[] = {
    // White's word fails: the highlight goes to its line first; a one-digit mark ends the row.
    {"1. e4 e5\n2. e2-e4 Nc6\n3. d4 d5\n", 4, 1, 7, " 2 e2-e4 Nc6   <-ERR1", "<-ERR11"},
    // Black's word fails on the line already highlighted.
    {"1. e4 nf6\n2. d4 d5\n", 3, 1, 6, " 1 e4 nf6      <-ERR1", "<-ERR11"},
    // No knight reaches f4; the mark hides the line's characters from the 15th on.
    {"1 Nf4 Nc6 comment\n", 2, 41, 6, " 1 Nf4 Nc6 comm<-ERR41", "<-ERR411"},
};

TEST_F(ReplayTest, ForwardAndBackErrorMarks) {
  for (const ForwardFailure& f : forward_failures) {
    SCOPED_TRACE(f.game);
    start(f.game);
    forward(f.steps);
    EXPECT_EQ(error_flag, 'y');
    EXPECT_EQ(error_code, f.code);
    const std::string marked = f.marked_row;
    EXPECT_EQ(text_at(f.row, 57, static_cast<int>(marked.size())), marked);
    // A 21-character row ends in column 77, so column 78 must be untouched. A two-digit code makes
    // the mark one longer and fills that column too.
    if (marked.size() == 21) {
      EXPECT_FALSE(screen().cell(f.row, 78).written);
    }
    EXPECT_EQ(screen().cell(f.row, 57).colour, 12);
    EXPECT_EQ(highlighted_rows(), std::vector<int>{f.row});
    EXPECT_EQ(highlight_colour, 12);
    // A failure sends the cursor to the last line, although the highlight stays on the line that
    // failed.
    EXPECT_EQ(current_line, line_count);
    // The capital letter sets a failure apart from the 'y' that a step leaves on reaching the end
    // of the game.
    EXPECT_EQ(replay_stop, 'Y');

    step_back();
    // The back step writes its mark from column 71, one left of the forward mark, and does not
    // clear the old one. With code 1, "<-ERR1" moves from columns 72-77 to 71-76, and the old 1
    // left in column 77 makes it read "<-ERR11".
    const std::string mark = f.back_mark;
    EXPECT_EQ(text_at(f.row, 71, static_cast<int>(mark.size())), mark);
    EXPECT_EQ(screen().cell(f.row, 71).colour, 12);
  }
}

TEST_F(ReplayTest, StopOnErrorOffLeavesTheReplayRunning) {
  start("1. Nf4 e5\n");
  // Set after start(), which puts the switch back to 'y'.
  stop_on_error = 'n';
  forward(2);
  EXPECT_EQ(error_code, 41);
  EXPECT_EQ(replay_stop, 'n');
}

TEST_F(ReplayTest, AfterAFailureTheReplayIsFrozen) {
  start("1. e4 e5\n2. e2-e4 Nc6\n3. d4 d5\n");
  forward(4);
  ASSERT_EQ(error_flag, 'y');
  const std::string board_before = board_state();
  const std::string row_before = text_at(7, 57, 22);
  const std::int16_t count_before = played_count;
  last_extended_key = 117;  // every diagnostics call now toggles stop_on_error
  stop_on_error = 'y';

  // Three is odd: one diagnostics call per step would leave the switch at 'n', so 'y' shows that
  // the frozen forward steps return before making one.
  forward(3);
  EXPECT_EQ(stop_on_error, 'y');
  EXPECT_EQ(played_count, count_before);
  EXPECT_EQ(text_at(7, 57, 22), row_before);

  back(3);
  EXPECT_EQ(stop_on_error, 'n');  // three back steps, three diagnostics calls
  // The back steps still report and redraw the mark, but they take no entry off.
  EXPECT_EQ(played_top, count_before - 1);
  EXPECT_EQ(board_state(), board_before);
  EXPECT_EQ(text_at(7, 71, 7), "<-ERR11");
  EXPECT_EQ(highlighted_rows(), std::vector<int>{7});
  EXPECT_EQ(current_line, line_count);
}

TEST_F(ReplayTest, AFailedTakeBackMarksTheRowItMovesTo) {
  start("1. e4 e5\n2. Nf3 Nc6\n");
  forward(4);
  board[sq("f3")].piece = 'B';  // a knight move cannot be taken back from a bishop
  step_back();
  EXPECT_EQ(error_flag, 'y');
  EXPECT_EQ(error_code, 112);
  // The mismatch is found before any piece is moved, so the knight's origin square stays empty.
  EXPECT_EQ(at("g1"), "x");
  EXPECT_EQ(highlighted_rows(), std::vector<int>{6});
  EXPECT_EQ(screen().cell(6, 57).colour, 12);
  // The mark goes on the row the highlight has just moved to, where no forward mark stood. Its
  // eight characters fill columns 71 to 78, so all three digits belong to the code.
  EXPECT_EQ(text_at(6, 71, 8), "<-ERR112");
  EXPECT_EQ(screen().cell(6, 71).colour, 12);
  EXPECT_EQ(current_line, line_count);

  step_back();
  // The failed take-back had already lowered played_top from 4 to 3. With the error flag set, a
  // further back step leaves it there.
  EXPECT_EQ(played_top, 3);
  EXPECT_EQ(highlighted_rows(), std::vector<int>{6});
}

struct SplitCase {
  const char* line;
  std::int16_t last_move_line;
  const char* white;
  const char* black;
};

TEST_F(ReplayTest, SplitNextLineCutsTheTwoMoveWords) {
  const SplitCase cases[] = {
      {"1 e4 e5", 9, "e4", "e5"},
      {"11 Bxb5+ Nbd7", 9, "Bb5", "Nbd7"},
      {"3    Bb5    a6", 9, "Bb5", "a6"},
      {"1 e4 e5 d4", 9, "e4", "e5"},
      {"4 Ba4", 9, "Ba4", ""},
      {"4 Ba4", 2, "Ba4", "K"},
      {"4", 9, "", ""},
      {"4", 2, "", "K"},
      // Cut to what the text holds; the next word is still found after the whole word.
      {"1 abcdefghijkl e5", 9, "abcdefghi", "e5"},
      // The number is skipped only up to position 15.
      {"123456789012345 e4", 9, "5", "e4"},
  };
  start("1. e4 e5\n");
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::snprintf(game_lines[2], sizeof game_lines[2], "%s", c.line);
    last_move_line = c.last_move_line;
    // split_next_line() works on the line after the cursor, so 1 makes it cut the line written
    // above.
    current_line = 1;
    split_next_line();
    EXPECT_EQ(std::string(white_move_text), c.white);
    EXPECT_EQ(std::string(black_move_text), c.black);
    EXPECT_EQ(comment_step, 'n');
    EXPECT_EQ(at_end, 'n');
  }
}

TEST_F(ReplayTest, SplitNextLineRecordsCommentsAndFindsTheEnd) {
  start("* Knight sacrifice\n* short\n");
  current_line = 0;
  split_next_line();
  EXPECT_EQ(comment_step, 'y');
  // An entry's text keeps the first nine characters of the comment. The shorter one below fits
  // whole, with its newline.
  EXPECT_EQ(std::string(played_moves[1].text), "* Knight ");
  EXPECT_EQ(played_count, 2);
  EXPECT_EQ(played_top, 1);

  current_line = 1;
  split_next_line();
  EXPECT_EQ(std::string(played_moves[2].text), "* short\n");

  // From the line before the last there is nothing left to split: at_end is set and no entry is
  // added, so the count stays 3.
  current_line = static_cast<std::int16_t>(line_count - 1);
  split_next_line();
  EXPECT_EQ(at_end, 'y');
  EXPECT_EQ(comment_step, 'n');
  EXPECT_EQ(played_count, 3);
}

// The text cells whose pixels a step changed all lie in the areas it is allowed to touch. The
// screen is first painted over in a colour the replay never uses, so every pixel a step writes
// shows, whether or not it was that colour before.
struct Area {
  // Text cells counted from 1, with both corners included.
  int row1, column1, row2, column2;
};

Area square_area(const char* name) {
  const Square& s = board[sq(name)];
  const int left = s.x - board_origin_x + 5;
  const int top = s.y - board_origin_y + 5;
  // A cell is 8 pixels wide and 16 high. A square whose left and top are both 5 reaches pixel 55,
  // so it covers columns 1 to 7 and rows 1 to 4. The outer edge counts because neighbouring
  // squares share that line.
  return {top / 16 + 1, left / 8 + 1, (top + 50) / 16 + 1, (left + 50) / 8 + 1};
}

constexpr std::uint8_t unused_colour = 13;

void paint_over() {
  platform::framebuffer().fill_rect(0, 0, 639, 479, unused_colour, solid_mask);
}

bool cell_written(int row, int column) {
  for (int y = (row - 1) * 16; y < row * 16; ++y) {
    for (int x = (column - 1) * 8; x < column * 8; ++x) {
      if (screen().pixel(x, y) != unused_colour) return true;
    }
  }
  return false;
}

// Whether any cell was written.
bool expect_only_changed(const std::vector<Area>& areas) {
  bool any = false;
  for (int row = 1; row <= 30; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (!cell_written(row, column)) continue;
      any = true;
      bool allowed = false;
      for (const Area& a : areas) {
        allowed |= row >= a.row1 && row <= a.row2 && column >= a.column1 && column <= a.column2;
      }
      EXPECT_TRUE(allowed) << "row " << row << " column " << column;
    }
  }
  return any;
}

TEST_F(ReplayTest, AStepRepaintsOnlyItsSquaresAndRows) {
  start("1. e4 e5\n2. Nf3 Nc6\n");
  forward(1);
  const Area label_row{26, 60, 26, 72}, last_move_row{29, 60, 29, 68};
  paint_over();
  step_forward();
  EXPECT_TRUE(expect_only_changed(
      {square_area("e2"), square_area("e4"), {5, 57, 6, 77}, label_row, last_move_row}));

  paint_over();
  step_back();
  EXPECT_TRUE(expect_only_changed(
      {square_area("e2"), square_area("e4"), {5, 57, 6, 77}, label_row, last_move_row}));
}

}  // namespace
}  // namespace boardvue::replay_tests
