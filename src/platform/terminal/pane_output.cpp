/*
 * Turns a game pane into styled terminal rows and sends just the rows whose bytes differ from
 * those last sent. Setting a pane makes its text printable and drops the old layout, and a step
 * merely selects the marked run. The work waits for render, which lays the lines out if the width
 * has changed, scrolls to the mark, composes each row and compares it with the kept copy. That
 * copy must match the terminal, so forget_screen has to follow whatever overwrites these columns.
 */
#include "platform/terminal/pane_output.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/terminal/text_output.h"
#include "platform/utf8.h"

namespace boardvue::platform::terminal {
namespace {

// A separator column, then a blank, then the text.
constexpr int gutter = 2;
constexpr int indent_columns = 2;

// In the terminal's own 16 colours, so that its palette and its background decide the rest.
const char* sgr_for(PaneStyle style) {
  switch (style) {
    case PaneStyle::players:
    case PaneStyle::move:
    case PaneStyle::result:
      return "1";
    case PaneStyle::header:
    case PaneStyle::comment:
      return "";
    case PaneStyle::number:
    case PaneStyle::clock:
      return "2";
    case PaneStyle::nag:
      return "35";
    case PaneStyle::eval:
      return "32";
    case PaneStyle::variation:
      return "36";
  }
  return "";
}

}  // namespace

int screen_columns_beside_pane(int columns) {
  if (columns < pane_terminal_columns) return columns;
  // The division rounds the pane's third down: 122 columns leave 82 for the screen and 40 for the
  // pane, 123 leave 82 and 41.
  return columns - columns / 3;
}

void PaneView::set_pane(const std::shared_ptr<const GamePane>& pane) {
  pane_ = pane ? *pane : GamePane{};
  for (PaneRun& run : pane_.runs) run.text = printable_utf8(run.text);
  // No width passed to lay_out is -1, so the next render cannot take the old pane's lines for the
  // new one's.
  laid_width_ = -1;
  lines_.clear();
  first_ = 0;
  step_ = 0;
}

void PaneView::show_step(int step) {
  step_ = step;
}

void PaneView::lay_out(int width) {
  if (width == laid_width_) return;
  laid_width_ = width;
  lines_ = lay_out_pane(pane_, width, indent_columns, text_columns);
  // A line number from the old wrapping means nothing in the new one, so scrolling starts again
  // from the top.
  first_ = 0;
}

void PaneView::render(int left, int width, int rows, std::string& out) {
  if (pane_.empty() || width <= gutter || rows <= 0) return;
  const int text_width = width - gutter;
  lay_out(text_width);
  const bool known_step = step_ >= 0 && step_ < static_cast<int>(pane_.marked.size());
  const int marked = known_step ? pane_.marked[static_cast<std::size_t>(step_)] : -1;
  // Nothing marked at the start: the header.
  const int wanted = marked >= 0 ? line_of_run(lines_, marked) : step_ == 0 ? 0 : -1;
  first_ = scroll_to_show(first_, wanted, rows, static_cast<int>(lines_.size()));
  // Kept rows hold for one position and height. Empty strings differ from every composed row,
  // which starts with the separator, so all rows are sent again.
  if (left != shown_left_ || static_cast<int>(shown_.size()) != rows) {
    shown_.assign(static_cast<std::size_t>(rows), std::string());
    shown_left_ = left;
  }
  for (int row = 0; row < rows; ++row) {
    std::string text = row_text(first_ + row, text_width, marked);
    std::string& shown = shown_[static_cast<std::size_t>(row)];
    if (text == shown) continue;
    char move[32];
    // Cursor addresses count from 1: row 0 at left 80 becomes "\x1b[1;81H".
    std::snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, left + 1);
    out += move;
    out += text;
    shown = std::move(text);
  }
}

std::string PaneView::row_text(int line, int width, int marked) const {
  std::string out = "\x1b[0;2m\u2502\x1b[0m ";
  int x = 0;
  if (line >= 0 && line < static_cast<int>(lines_.size())) {
    for (const PanePiece& piece : lines_[static_cast<std::size_t>(line)].pieces) {
      if (piece.x >= width) break;
      if (piece.x > x) out.append(static_cast<std::size_t>(piece.x - x), ' ');
      x = std::max(x, piece.x);
      const PaneRun& run = pane_.runs[static_cast<std::size_t>(piece.run)];
      const std::string sgr = sgr_for(run.style);
      out += "\x1b[";
      out += sgr;
      // Reverse video marks the run: style "1" gives "\x1b[1;7m", an empty style "\x1b[7m".
      if (piece.run == marked) out += sgr.empty() ? "7" : ";7";
      out += 'm';
      const std::string_view text(run.text);
      const std::string_view shown = text.substr(piece.begin, piece.end - piece.begin);
      const std::string_view fitting = shown.substr(0, bytes_within_columns(shown, width - x));
      out += fitting;
      x += text_columns(fitting);
      out += "\x1b[0m";
    }
  }
  // Padding to the full width wipes what a longer row left behind; a line past the end is the
  // separator and blanks.
  out.append(static_cast<std::size_t>(std::max(0, width - x)), ' ');
  return out;
}

}  // namespace boardvue::platform::terminal
