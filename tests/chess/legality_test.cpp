/*
 * Checks the reason why_illegal gives for a move, over a table of positions, moves and expected
 * texts. Each position goes through parse_fen first, so it must be one that the parser accepts
 * even when the move tried on it is illegal.
 */
#include <gtest/gtest.h>

#include "chess/fen.h"
#include "chess/legality.h"

namespace boardvue::chess {
namespace {

// The text must hold four characters naming two real squares, since the parse results are
// dereferenced unchecked. Promotion and kind keep their defaults.
Move squares(const char* text) {
  return {*Sq::parse(text[0], text[1]), *Sq::parse(text[2], text[3])};
}

struct Case {
  const char* fen;
  Move move;
  const char* why;  // empty: legal
};

TEST(Legality, NamesWhatTheMoveBreaks) {
  // Castling is given by its kind alone, with default squares, so the reasons must come from the
  // position and the side to move.
  const Move short_castle{Sq(), Sq(), PieceType::none, MoveKind::castle_short};
  const Move long_castle{Sq(), Sq(), PieceType::none, MoveKind::castle_long};
  // The three attacked-castling cases differ in the square the black rook hits: from e8 the king's
  // own e1, from f8 the f1 it crosses, from g8 the g1 it lands on.
  const Case cases[] = {
      {start_fen, squares("g1f3"), ""},
      {start_fen, squares("e7e5"), "it moves a piece of the side not to move"},
      {start_fen, squares("d1d2"), "it captures a piece of its own side"},
      {start_fen, squares("f1c4"), "the piece cannot move there"},
      {start_fen, squares("e3e4"), "no piece on the from-square"},
      // The d2 knight shields the king from the b4 bishop.
      {"rnbqk1nr/pppp1ppp/4p3/8/1b1P4/8/PPPNPPPP/R1BQKBNR w KQkq - 2 3", squares("d2b3"),
       "a pinned piece moved"},
      {"rnbqkbnr/ppppp1pp/5p2/7Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 2", squares("b8c6"),
       "it leaves the king in check"},
      {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", squares("e1d2"), ""},
      {"4k3/8/8/8/8/8/5r2/4K3 w - - 0 1", squares("e1e2"), "the king moves into check"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", squares("e5d6"),
       "an en passant capture the previous move does not allow"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", squares("e5d6"), ""},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", short_castle, ""},
      {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", short_castle,
       "castling after the king or the rook has moved"},
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", long_castle, "castling over a piece"},
      {"4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1", short_castle, "castling over a piece"},
      {"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", short_castle, "castling out of check"},
      {"5rk1/8/8/8/8/8/8/R3K2R w KQ - 0 1", short_castle, "castling through check"},
      {"6r1/8/1k6/8/8/8/8/R3K2R w KQ - 0 1", short_castle, "castling into check"},
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", long_castle, "castling without the rook in its corner"},
      {"4k3/8/8/8/8/8/8/3K3R w - - 0 1", short_castle, "castling without the king on its square"},
  };
  for (const Case& c : cases) {
    const FenResult p = parse_fen(c.fen);
    ASSERT_TRUE(p.ok) << c.fen << ": " << p.error;
    // The whole text is compared, so rewording a reason in why_illegal means changing it here too.
    EXPECT_EQ(why_illegal(p.position, c.move), c.why) << c.fen;
  }
}

}  // namespace
}  // namespace boardvue::chess
