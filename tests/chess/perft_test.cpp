/*
 * Tests move generation by counting and by comparison. Known positions are searched to a set depth
 * and their node counts compared with published ones; then the narrower look-ups has_legal_move
 * and legal_moves_to are held against the full legal_moves list. The counts find errors in the
 * list itself, the comparison finds look-ups that drift away from it.
 */
#include <gtest/gtest.h>

#include "chess/fen.h"
#include "chess/movegen.h"
#include "chess/perft.h"

namespace boardvue::chess {
namespace {

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits or underscores.
struct PerftCase {
  const char* name;
  const char* fen;
  int depth;
  std::uint64_t nodes;
};

// Published node counts of the usual test positions (chessprogramming.org, "Perft Results").
const PerftCase perft_cases[] = {
    {"start", start_fen, 5, 4865609},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
    {"endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4, 422333},
    {"talkchess", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"steven", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3,
     89890},
};

class Perft : public ::testing::TestWithParam<PerftCase> {};

TEST_P(Perft, MatchesThePublishedCount) {
  const PerftCase& c = GetParam();
  const FenResult start = parse_fen(c.fen);
  ASSERT_TRUE(start.ok) << start.error;
  // The promotions and mirrored cases are one position with the colours swapped, so both expect
  // 422333; if just one fails, suspect code that treats White and Black differently.
  EXPECT_EQ(perft(start.position, c.depth), c.nodes);
}

INSTANTIATE_TEST_SUITE_P(KnownPositions, Perft, ::testing::ValuesIn(perft_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The shallow levels catch a wrong move kind early, with a count that is easy to compare.
TEST(Perft, ShallowLevelsOfKiwipete) {
  const Position p =
      parse_fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1").position;
  EXPECT_EQ(perft(p, 1), 48u);
  EXPECT_EQ(perft(p, 2), 2039u);
  // Depth 0 counts the position itself, hence 1.
  EXPECT_EQ(perft(Position::start(), 0), 1u);
}

// The shortcuts SAN takes list the same moves as the full list, in its order, at every node.
void expect_shortcuts_agree(const Position& p, int depth) {
  const MoveList all = legal_moves(p);
  // A failed ASSERT leaves just this call of the helper, so the callers up the recursion carry on
  // and may report more failures.
  ASSERT_EQ(has_legal_move(p), !all.empty()) << to_fen(p);
  for (const PieceType type : {PieceType::pawn, PieceType::knight, PieceType::bishop,
                               PieceType::rook, PieceType::queen, PieceType::king}) {
    for (int to = 0; to < 64; ++to) {
      std::vector<std::string> wanted, got;
      for (const Move& m : all) {
        if (m.to == Sq::at_index(to) && p.at(m.from).type == type) {
          // Square names, promotion letter and kind together tell apart moves that share their
          // squares, such as the four promotions of one pawn step.
          wanted.push_back(m.from.name() + m.to.name() + piece_letter(m.promotion) +
                           std::to_string(static_cast<int>(m.kind)));
        }
      }
      for (const Move& m : legal_moves_to(p, type, Sq::at_index(to))) {
        got.push_back(m.from.name() + m.to.name() + piece_letter(m.promotion) +
                      std::to_string(static_cast<int>(m.kind)));
      }
      // Vectors compare element by element, so the same moves in another order fail too.
      ASSERT_EQ(got, wanted) << to_fen(p);
    }
  }
  if (depth == 0) return;
  for (const Move& m : all) {
    Position next = p;
    next.play(m);
    expect_shortcuts_agree(next, depth - 1);
  }
}

TEST(Perft, ShortcutsAgreeWithTheFullList) {
  for (const char* fen : {
           "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
           "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
           "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
           "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",                                 // stalemate
           "3k4/3Q4/3K4/8/8/8/8/8 b - - 0 1",                                // mate
           "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",  // en passant
           "4k3/1P6/8/8/3Q4/8/6p1/QQ2K2R b K - 0 1",                         // three queens
       }) {
    // Depth 1 checks the position itself and those one move later. In the stalemate and mate cases
    // the list is empty, so has_legal_move must say no.
    expect_shortcuts_agree(parse_fen(fen).position, 1);
  }
}

}  // namespace
}  // namespace boardvue::chess
