// The whole game as text, for displays with room beside the PC screen: styled runs the display
// lays out in its own width and font, the run each step of the replay stands on, and what a
// click on a run asks of the keyboard.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace boardvue::platform {

// What a run is, for its colour or font.
enum class PaneStyle : std::uint8_t {
  players,    // "White – Black"
  header,     // event, site, date, result, opening
  number,     // "12." or "12..."
  move,       // a main-line move
  nag,        // "!", "?!", "±"
  clock,      // a clock reading or the time a move took
  eval,       // "+0.35", "#-3"
  comment,    // a comment's text
  variation,  // the moves and words of a variation
  result,     // the game's result at its end
};

struct PaneRun {
  std::string text;  // printable UTF-8, no line ends
  PaneStyle style = PaneStyle::comment;
  int step = -1;           // the step a click on it goes to; -1: none
  bool glued = false;      // follows the run before with no space and no line break between
  bool new_block = false;  // begins a paragraph of its own
  int indent = 0;          // for a run that begins a paragraph: how deep (a variation's depth)
};

struct GamePane {
  std::vector<PaneRun> runs;
  // Per step 0..steps of the replay: the run shown marked then (-1: none), and the position
  // then as FEN.
  std::vector<int> marked;
  std::vector<std::string> fen;
  int steps = 0;         // the last step a forward key reaches without leaving the replay
  bool stopped = false;  // that step marks a move that cannot be played: the replay freezes there

  bool empty() const { return runs.empty(); }
};

// ---- Laying the pane out, the same way for every display -----------------------------------

// One run's text, or a piece of it where a line breaks it, placed on a line.
struct PanePiece {
  int run = 0;
  std::size_t begin = 0, end = 0;  // bytes of the run's text
  int x = 0;                       // from the line's left, in the display's units
  int width = 0;
};

struct PaneLine {
  std::vector<PanePiece> pieces;
};

// The width of a text in the display's units (columns of a terminal, pixels of a font).
using MeasureText = std::function<int(std::string_view)>;

// The runs wrapped into lines `width` wide: paragraphs where runs begin one, words broken at
// blanks, `indent_width` per level of indent, a word longer than a line cut where it must be.
std::vector<PaneLine> lay_out_pane(const GamePane& pane, int width, int indent_width,
                                   const MeasureText& measure);

// The run at `x` of line `line`; -1 for none.
int run_at(const std::vector<PaneLine>& lines, int line, int x);

// The first line of the run's first piece; -1 when the run is not laid out.
int line_of_run(const std::vector<PaneLine>& lines, int run);

// The first line to show of `rows` lines so that line `wanted` is in view, moving the view
// from `first` only as far as it must (a third of it ahead where it moves).
int scroll_to_show(int first, int wanted, int rows, int total);

// The keys that take the replay from the step it shows to `target`: ordinary 'd' forward and
// 'u' back, so that nothing but the step changes. None past the last step, none from a frozen
// replay, none back before step 1 (entry 1 of a replay is never taken back).
std::string keys_to_step(const GamePane& pane, int shown, int target);

}  // namespace boardvue::platform
