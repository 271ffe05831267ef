// Hand-made game panes for the window's pane tests.
#pragma once

#include <string>

#include "platform/game_pane.h"

namespace boardvue::testing {

// A short game: a header, moves with a NAG, a clock and an evaluation, a comment that wraps,
// a variation set apart. Step n marks the run of the game's n-th half-move.
inline platform::GamePane sample_pane() {
  using platform::PaneStyle;
  platform::GamePane pane;
  auto add = [&](std::string text, PaneStyle style, int step = -1, bool glued = false,
                 bool new_block = false, int indent = 0) {
    pane.runs.push_back({std::move(text), style, step, glued, new_block, indent});
    return static_cast<int>(pane.runs.size()) - 1;
  };
  add("Anderssen \u2013 Kieseritzky", PaneStyle::players, -1, false, true);
  add("London 1851 \u00b7 C33 \u00b7 1-0", PaneStyle::header, -1, false, true);
  std::vector<int> moves = {-1};
  add("1.", PaneStyle::number, -1, false, true);
  moves.push_back(add("e4", PaneStyle::move, 1));
  moves.push_back(add("e5", PaneStyle::move, 2));
  add("2.", PaneStyle::number);
  moves.push_back(add("f4", PaneStyle::move, 3));
  moves.push_back(add("exf4", PaneStyle::move, 4));
  add("!?", PaneStyle::nag, 4, true);
  add("[0:01:12]", PaneStyle::clock, 4);
  moves.push_back(
      add("The King's Gambit accepted: Black takes the pawn and White plays for quick "
          "development and the open f-file.",
          PaneStyle::comment, 5));
  add("(2... d5 3. exd5 Qxd5)", PaneStyle::variation, -1, false, true, 1);
  add("3.", PaneStyle::number, -1, false, true);
  moves.push_back(add("Bc4", PaneStyle::move, 6));
  add("+0.35", PaneStyle::eval, 6);
  moves.push_back(add("Qh4+", PaneStyle::move, 7));
  add("4.", PaneStyle::number);
  moves.push_back(add("Kf1", PaneStyle::move, 8));
  add("1-0", PaneStyle::result, -1, false, true);
  pane.steps = static_cast<int>(moves.size()) - 1;
  pane.marked = moves;
  for (int step = 0; step <= pane.steps; ++step) {
    pane.fen.push_back("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 " +
                       std::to_string(step + 1));
  }
  return pane;
}

// A game of `moves` half-moves, far longer than a pane shows; step n marks move n.
inline platform::GamePane long_pane(int moves) {
  platform::GamePane pane;
  pane.marked.push_back(-1);
  for (int n = 1; n <= moves; ++n) {
    if (n % 2 == 1) {
      pane.runs.push_back(
          {std::to_string(n / 2 + 1) + ".", platform::PaneStyle::number, -1, false, false, 0});
    }
    pane.marked.push_back(static_cast<int>(pane.runs.size()));
    pane.runs.push_back({n % 2 ? "Nf3" : "Nf6", platform::PaneStyle::move, n, false, false, 0});
  }
  pane.steps = moves;
  pane.fen.assign(static_cast<std::size_t>(moves) + 1, "8/8/8/8/8/8/8/8 w - - 0 1");
  return pane;
}

}  // namespace boardvue::testing
