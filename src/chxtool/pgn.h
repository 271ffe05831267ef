// Reading PGN: the export format and the looseness of what people and programs write.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace boardvue::chxtool {

struct PgnMove {
  std::string text;  // as written, annotation marks included
  int line = 0;
  std::vector<std::string> comments;  // of the main line, after this move and before the next
};

struct PgnGame {
  int number = 0;      // 1 for the first game of the file
  int first_line = 0;  // line of the file where the game begins
  std::vector<std::pair<std::string, std::string>> tags;
  std::vector<std::string> leading_comments;  // before the first move
  std::vector<PgnMove> moves;                 // the main line only
  std::string result;                         // the termination marker, if any
  std::string error;                          // a syntax error; the game is unusable

  // The tag's value, or an empty text when the game has no such tag.
  std::string tag(std::string_view name) const;
};

// Every game of a PGN text, in order.
std::vector<PgnGame> read_pgn(std::string_view text);

// A PGN string value with '"' and '\' escaped.
std::string pgn_quote(std::string_view value);

}  // namespace boardvue::chxtool
