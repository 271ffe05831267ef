// The chooser's rows say why a game cannot be replayed in short, from the reason's parts,
// beside the message import and the replay's page give whole.
#include <gtest/gtest.h>

#include <string>

#include "control/chooser.h"
#include "pgn/compose.h"

namespace boardvue {
namespace {

// Each PGN text is read and composed into a game file, which must fail, and the one problem that
// results is then worded twice: in full by text() and in short by short_reason(). Both wordings
// are checked on the same object, so a row cannot drift from its message unnoticed.
TEST(ShortReason, IsMadeFromTheReasonsPartsBesideItsWholeMessage) {
  struct Case {
    const char* pgn;
    const char* message;
    // The row puts the reason before the place and closes up the move number: "7... fxg1=N+"
    // becomes "at 7...fxg1=N+". A problem tied to no move keeps its message, though the FEN one
    // loses the detail after its colon.
    const char* row;
  };
  const Case cases[] = {
      {"[FEN \"4k3/1P6/8/8/8/8/8/3QK3 w - - 0 1\"]\n\n1. b8=Q *\n",
       "1. b8=Q: a game file cannot hold a second queen", "second queen at 1.b8=Q"},
      {"1. d4 d5 2. c4 e5 3. dxe5 d4 4. e3 Bb4+ 5. Bd2 dxe3 6. Bxb4 exf2+ 7. Ke2 fxg1=N+ *\n",
       "7... fxg1=N+: a game file cannot hold a third knight", "third knight at 7...fxg1=N+"},
      {"[FEN \"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1\"]\n\n1. exd6 *\n",
       "1. exd6: a game file cannot hold the en passant square of the FEN",
       "the en passant square of the FEN at 1.exd6"},
      {"[FEN \"4k3/8/8/8/8/8/8/RR2KR2 w - - 0 1\"]\n\n*\n",
       "at the start: a game file cannot hold a third rook", "third rook at the start"},
      {"1. e4 e5 2. Ke3 *\n", "2. Ke3: illegal move", "illegal move at 2.Ke3"},
      {"[FEN \"n1n1k3/8/8/8/8/8/8/4K3 b - - 0 9\"]\n\n9... Nb6 *\n", "9... Nb6: ambiguous move",
       "ambiguous move at 9...Nb6"},
      {"[FEN \"nonsense\"]\n\n*\n", "the FEN cannot be read: a FEN has four to six fields",
       "the FEN cannot be read"},
      {"[SetUp \"1\"]\n\n*\n", "a SetUp tag without a FEN", "a SetUp tag without a FEN"},
      {"1. e4 {open *\n", "line 2: the comment opened at line 1 is not closed with '}'",
       "line 2: the comment opened at line 1 is not closed with '}'"},
  };
  for (const Case& c : cases) {
    const auto games = pgn::read_pgn(c.pgn);
    // Even unreadable input must come back as one game, and stopping here keeps games[0] within
    // bounds.
    ASSERT_EQ(games.size(), 1u) << c.pgn;
    const pgn::ComposedGame g = pgn::compose_game_file(games[0]);
    ASSERT_FALSE(g.ok) << c.pgn;
    EXPECT_EQ(g.problem.text(), c.message) << c.pgn;
    EXPECT_EQ(short_reason(g.problem), c.row) << c.pgn;
  }
  // A problem given as a finished sentence has no parts to rearrange, so it comes back unchanged.
  EXPECT_EQ(short_reason(pgn::Problem::said_whole("it cannot be read again")),
            "it cannot be read again");
}

}  // namespace
}  // namespace boardvue
