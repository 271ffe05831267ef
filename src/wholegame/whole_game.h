// The whole game a game file holds, beside what its replay shows: tags, the main line in SAN,
// every comment whole, variations, NAGs, clocks; and for every step of the replay what it
// stands on and the position then.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pgn/pgn.h"
#include "platform/game_pane.h"

namespace boardvue::wholegame {

struct GameMove {
  std::string san;  // SAN from the position; the replay's long form where the rules refuse it
  int number = 1;   // its move number
  bool white = true;
  int step = 0;                     // the step that plays it
  std::vector<pgn::PgnNote> notes;  // what follows it: NAGs, comments, variations, in order
};

// What a step of the replay stands on.
struct StepPlace {
  int move = -1;     // the main-line move played last (index in moves; -1: none yet)
  int comment = -1;  // a comment step: the index of its comment among the notes after `move`
                     // (of `leading` while `move` is -1); -1 for a move step
  std::string fen;   // the position after the step
};

struct WholeGame {
  std::vector<std::pair<std::string, std::string>> tags;  // carried, else what the title gives
  std::vector<pgn::PgnNote> leading;                      // before the first move
  std::vector<GameMove> moves;                            // the main line, null moves left out
  std::string result;                                     // "1-0", "*"; empty when unknown
  std::vector<StepPlace> steps;  // steps 0 (the start) to the last the forward key reaches
  bool stopped = false;          // the last step marks a move that cannot be played
  // A stopped game's own lines from the failing one on: comment lines whole, move lines as
  // the loader keeps them.
  std::vector<std::string> unreached;
  // The step that shows what the replay shows with a given entry of its played moves on top.
  std::vector<int> step_of_entry;

  std::string tag(std::string_view name) const;
};

// The game loaded, its replay at its start: the replay is run ahead on its own state, which is
// saved and given back, and the game file read once more with the loader's reader, from
// `content` when the loader read that text in place of a file, else from load_name.
WholeGame read_whole_game(const std::string_view* content = nullptr);

// The step of `game` the replay shows now, whatever keys brought it there.
int shown_step(const WholeGame& game);

// The game as the displays show it beside the PC screen.
platform::GamePane game_pane(const WholeGame& game);

}  // namespace boardvue::wholegame
