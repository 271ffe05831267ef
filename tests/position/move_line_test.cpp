/*
 * Puts raw game lines into work_line, runs format_move_line and compares the two fixed-width texts
 * it leaves in panel_text and move_text.
 */
#include "position/move_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gamefile/loader.h"
#include "position/decoder.h"

namespace boardvue {
namespace {

// Takes at most 21 characters, as the unsigned subtraction would wrap for more.
std::string padded(const std::string& text) {
  return text + std::string(21 - text.size(), ' ');
}

TEST(MoveLine, PanelKeepsTheLineAndMoveTextDropsTheMarks) {
  struct Case {
    const char* line;
    const char* panel;
    const char* move;
  };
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Leftover text here shows that the rest of move_text is blanked, even for an empty line, and
    // not just its front overwritten.
    std::snprintf(move_text, sizeof move_text, "%s", "stale stale stale");
    std::snprintf(work_line, sizeof work_line, "%s", c.line);
    format_move_line();
    EXPECT_EQ(std::string(panel_text), padded(c.panel));
    EXPECT_EQ(std::string(move_text), padded(c.move));
  }
}

}  // namespace
}  // namespace boardvue
