// Why a PGN game cannot be written as a game file, as a value: its kind, the move it stands
// at and the words of the part that found it. The message is made from these, and so is any
// shorter form a caller wants; none is ever read back out of the message.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace boardvue::pgn {

struct Problem {
  enum class Kind {
    none,
    said,               // `detail` is the whole message: the reader's, which names its line
    setup_without_fen,  // a SetUp tag without a FEN
    unreadable_fen,     // `detail`: why the FEN reader refuses it
    unplayable,         // `detail`: why the move cannot be played ("illegal move")
    cannot_hold,        // `detail`: what a game file cannot hold ("a second queen")
  };
  // A move of the main line, as the game numbers and writes it.
  struct Move {
    int number = 0;
    bool black = false;
    std::string text;
  };

  Kind kind = Kind::none;
  std::optional<Move> at;  // none: at the start, before the moves
  std::string detail;

  static Problem said_whole(std::string message) { return {Kind::said, {}, std::move(message)}; }
  bool empty() const { return kind == Kind::none; }
  // "34... d1=Q: a game file cannot hold a second queen"
  std::string text() const;
};

// "34... d1=Q", the move as a message names it.
std::string move_label(const Problem::Move& m);

}  // namespace boardvue::pgn
