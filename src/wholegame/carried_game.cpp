/*
 * Sorts the records carried in a game file into tags, movetext, result and comments, and recovers
 * a start position from the carried FEN tag. The first parser that accepts a record takes it, and
 * a record none accepts is dropped.
 */
#include "wholegame/carried_game.h"

#include "chess/fen.h"
#include "platform/trimmed.h"
#include "wholegame/file_text.h"

namespace boardvue::wholegame {

CarriedGame read_carried_game(const std::vector<pgn::CarriedRecord>& records, std::size_t moves) {
  CarriedGame g;
  for (const pgn::CarriedRecord& record : records) {
    std::string name, value, text;
    int move = 0;
    if (pgn::carried_tag_parts(record.text, name, value)) {
      g.tags.emplace_back(name, value);
    } else if (pgn::carried_result_token(record.text, text)) {
      g.whole = true;
      g.result_token = text;
    } else if (pgn::carried_prelude_text(record.text, text)) {
      g.prelude += text;
    } else if (pgn::carried_notes_parts(record.text, move, text)) {
      if (move < 0 || static_cast<std::size_t>(move) > moves) continue;  // beyond any move
      // The vector grows just to the highest move noted, so an index up to `moves` may lie past
      // its end. Several records for one move are joined in their order.
      if (static_cast<std::size_t>(move) >= g.movetext.size()) g.movetext.resize(move + 1);
      g.movetext[static_cast<std::size_t>(move)] += text;
    } else if (pgn::carried_comment_text(record.text, text)) {
      g.comments.emplace_back(record.after_game_line, platform::trimmed(text, line_blanks));
    }
  }
  return g;
}

std::optional<chess::Position> carried_start(const CarriedGame& carried,
                                             const chess::Position& start, bool moves_played) {
  std::string fen;
  for (const auto& [name, value] : carried.tags) {
    // With several FEN tags the last one counts.
    if (name == "FEN") fen = value;
  }
  if (fen.empty()) return std::nullopt;
  const chess::FenResult r = chess::parse_fen(fen);
  chess::Position pieces = start;
  // The parsed placement goes into a copy of start, so differing castling rights or clocks do not
  // make the comparison fail.
  if (r.ok) pieces.set_placement(r.position);
  // Without a move the file cannot say who was to move.
  const bool side = r.position.side_to_move == start.side_to_move || !moves_played;
  if (!r.ok || pieces != start || !side) return std::nullopt;
  return r.position;
}

}  // namespace boardvue::wholegame
