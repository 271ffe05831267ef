/*
 * Puts a line of a game into work_line, runs format_move_line and checks the two texts it leaves:
 * panel_text, the line behind a leading blank, and move_text, the same without 'x' and '+'. One
 * table of lines serves both tests. The first compares with texts written out by hand; the second
 * takes format_move_line's result as the measure for format_panel_text, which gets its line and
 * its buffer as arguments.
 */
#include "position/move_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gamefile/loader.h"
#include "position/decoder.h"

namespace boardvue {
namespace {

// The text may have at most 21 characters; a longer one would wrap the unsigned subtraction to a
// huge count.
std::string padded(const std::string& text) {
  return text + std::string(21 - text.size(), ' ');
}

struct Case {
  const char* line;
  const char* panel;
  const char* move;
};

// A newline, a tab or the byte B1 ends the line. The marks go from comments too ("six boxes"
// becomes "si boes"), and a line of marks alone leaves 21 blanks.
const Case cases[] = {
    {"1 exd5 Nf3+", " 1 exd5 Nf3+", " 1 ed5 Nf3"},
    {"* end of sample\nrest", " * end of sample", " * end of sample"},
    {"", "", ""},
    {"* six boxes", " * six boxes", " * si boes"},
    {"1 e4\xb1 e5", " 1 e4", " 1 e4"},
    {"4\tdxe5", " 4", " 4"},
    {"*.....FINISH......*", " *.....FINISH......*", " *.....FINISH......*"},
    {"x+x+", " x+x+", ""},
};

TEST(MoveLine, PanelKeepsTheLineAndMoveTextDropsTheMarks) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Old text longer than some results, so that a missing pad or terminator shows.
    std::snprintf(move_text, sizeof move_text, "%s", "stale stale stale");
    std::snprintf(work_line, sizeof work_line, "%s", c.line);
    format_move_line();
    EXPECT_EQ(std::string(panel_text), padded(c.panel));
    EXPECT_EQ(std::string(move_text), padded(c.move));
  }
}

// A panel row drawn without being formatted into panel_text (the panel's rows that the next
// one writes over) reads the same, and leaves the program's buffers alone.
TEST(MoveLine, APanelRowMadeApartIsTheRowFormatMoveLineMakes) {
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(c.line);
  lines.push_back("12345678901234567890123");  // longer than a panel row: cut at 20
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    char game_line[24] = {};
    std::snprintf(game_line, sizeof game_line, "%s", line.c_str());
    std::snprintf(work_line, sizeof work_line, "%s", line.c_str());
    format_move_line();
    const std::string formatted = panel_text, moves = move_text;
    // Changed after the first call, so that a row made from work_line instead of the argument
    // would differ.
    std::snprintf(work_line, sizeof work_line, "%s", "other");
    char made[panel_text_length + 2];
    std::memset(made, '#', sizeof made);
    format_panel_text(game_line, made);
    EXPECT_EQ(std::string(made), formatted);
    EXPECT_EQ(made[panel_text_length + 1], '#');  // nothing written past the terminator
    EXPECT_EQ(std::string(panel_text), formatted);
    EXPECT_EQ(std::string(move_text), moves);
    EXPECT_EQ(std::string(work_line), "other");
  }
}

}  // namespace
}  // namespace boardvue
