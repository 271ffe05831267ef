// A game's result as PGN writes it.
#pragma once

#include <string_view>

namespace boardvue::chess {

// "1-0", "0-1" or "1/2-1/2": a game that has ended.
constexpr bool is_result(std::string_view token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2";
}

// What may end a game's moves: a result, or "*" for a game going on or of no known end.
constexpr bool is_termination_marker(std::string_view token) {
  return is_result(token) || token == "*";
}

}  // namespace boardvue::chess
