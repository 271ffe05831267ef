/*
 * Builds the message for a Problem from its kind, putting the move it stands at, or "at the
 * start", in front of the detail where the kind calls for it.
 */
#include "pgn/problem.h"

namespace boardvue::pgn {

std::string move_label(const Problem::Move& m) {
  return std::to_string(m.number) + (m.black ? "... " : ". ") + m.text;
}

std::string Problem::text() const {
  switch (kind) {
    case Kind::none:
      return "";
    case Kind::said:
      return detail;
    case Kind::setup_without_fen:
      return "a SetUp tag without a FEN";
    case Kind::unreadable_fen:
      return "the FEN cannot be read: " + detail;
    case Kind::unplayable:
      return (at ? move_label(*at) : "at the start") + ": " + detail;
    case Kind::cannot_hold:
      return (at ? move_label(*at) : "at the start") + ": a game file cannot hold " + detail;
  }
  // Reached only when kind holds a value outside the enumerators.
  return detail;
}

}  // namespace boardvue::pgn
