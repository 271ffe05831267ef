// What a game file carries of its PGN game besides the lines the replay shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chess/position.h"
#include "pgn/carried.h"

namespace boardvue::wholegame {

struct CarriedGame {
  std::vector<std::pair<std::string, std::string>> tags;
  std::vector<std::string> movetext;  // after each main-line move (0: before the first)
  bool whole = false;                 // it carries the whole game: its notes and result
  std::string result_token;           // as carried
  std::string prelude;                // the movetext before the tags
  // An earlier import's comments: the game line each follows, and its text trimmed.
  std::vector<std::pair<int, std::string>> comments;
};

// The records read; movetext after a move beyond `moves` is left out.
CarriedGame read_carried_game(const std::vector<pgn::CarriedRecord>& records, std::size_t moves);

// The start the carried FEN gives, with the castling rights, en passant square and clocks a
// game file cannot hold, while it has the pieces the replay starts from and, when moves are
// played to tell, the side to move; nothing otherwise.
std::optional<chess::Position> carried_start(const CarriedGame& carried,
                                             const chess::Position& start, bool moves_played);

}  // namespace boardvue::wholegame
