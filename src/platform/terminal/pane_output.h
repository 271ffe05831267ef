// The game pane as terminal text, in the columns at the right of the graphics screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/game_pane.h"

namespace boardvue::platform::terminal {

// The narrowest terminal that shows a pane beside the 80 columns of the screen.
inline constexpr int pane_terminal_columns = 120;

// The columns the screen keeps of a terminal `columns` wide while a pane is shown: the pane
// takes a third of the width (40 at 120 columns, then a third of every column past that), the
// screen the rest; below 120 columns the screen keeps them all.
int screen_columns_beside_pane(int columns);

// The pane's rows as the terminal shows them: redrawn row by row, only the rows that changed.
class PaneView {
 public:
  // A null or empty pane: none.
  void set_pane(const std::shared_ptr<const GamePane>& pane);
  void show_step(int step);
  bool empty() const { return pane_.empty(); }

  // Appends what brings columns [left, left + width) of rows [0, rows) to the pane at its step;
  // nothing where they show that already.
  void render(int left, int width, int rows, std::string& out);
  // The terminal no longer shows what was drawn.
  void forget_screen() { shown_.clear(); }
  // The first line of the laid-out pane in view, after the last render.
  int first_line() const { return first_; }

 private:
  void lay_out(int width);
  std::string row_text(int line, int width, int marked) const;

  GamePane pane_;  // the runs made printable
  std::vector<PaneLine> lines_;
  int laid_width_ = -1;
  int step_ = 0;
  int first_ = 0;
  int shown_left_ = -1;
  std::vector<std::string> shown_;  // per row, what was sent for it
};

}  // namespace boardvue::platform::terminal
