// The position's look-ups against plain square-by-square versions of the same rules, on
// boards no game reaches too: several kings, pawns on the back ranks, pieces on every edge.
#include "chess/position.h"

#include <gtest/gtest.h>

#include <random>

namespace boardvue::chess {
namespace {

constexpr int knight_jumps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                    {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
// These serve twice: as single steps for the king and as ray directions for the sliding pieces.
constexpr int king_steps[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                  {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// Looks outwards from s for a piece that could capture there, instead of generating the attacker's
// moves. Offsets may leave the board, so at() has to answer for such squares with something that
// is no piece.
bool attacked_stepwise(const Position& p, Sq s, Colour by) {
  // A pawn attacks forwards, so its own square lies one rank behind the target: d5 is attacked by
  // white pawns on c4 and e4.
  const int behind = by == Colour::white ? -1 : 1;
  for (int df : {-1, 1}) {
    if (p.at(s.offset(df, behind)).is(by, PieceType::pawn)) return true;
  }
  for (const auto& j : knight_jumps) {
    if (p.at(s.offset(j[0], j[1])).is(by, PieceType::knight)) return true;
  }
  for (const auto& k : king_steps) {
    if (p.at(s.offset(k[0], k[1])).is(by, PieceType::king)) return true;
  }
  for (const auto& d : king_steps) {
    const PieceType slider = d[0] != 0 && d[1] != 0 ? PieceType::bishop : PieceType::rook;
    for (Sq t = s.offset(d[0], d[1]); t.valid(); t = t.offset(d[0], d[1])) {
      const Piece piece = p.at(t);
      if (piece.empty()) continue;
      if (piece.colour == by && (piece.type == slider || piece.type == PieceType::queen))
        return true;
      // The first piece met blocks the ray, whichever colour it has.
      break;
    }
  }
  return false;
}

Sq first_king(const Position& p, Colour c) {
  for (int i = 0; i < 64; ++i) {
    if (p.at(Sq::at_index(i)).is(c, PieceType::king)) return Sq::at_index(i);
  }
  return Sq();
}

// Up to 24 pieces are put down, but squares may repeat, so a board can hold fewer. The cast relies
// on the six piece types being numbered 1 to 6.
Position random_board(std::mt19937& random) {
  Position p = Position::empty();
  const int pieces = 1 + static_cast<int>(random() % 24);
  for (int k = 0; k < pieces; ++k) {
    const auto type = static_cast<PieceType>(1 + random() % 6);
    const Colour colour = random() % 2 ? Colour::white : Colour::black;
    p.put(Sq::at_index(static_cast<int>(random() % 64)), {type, colour});
  }
  return p;
}

TEST(PositionLookUps, AgreeWithStepwiseRulesOnAnyBoard) {
  // The fixed seed gives the same boards on each run, so the board number in a failure message
  // leads back to the same position.
  std::mt19937 random(2024);
  for (int board = 0; board < 3000; ++board) {
    const Position p = random_board(random);
    for (const Colour c : {Colour::white, Colour::black}) {
      // A board without a king of this colour is compared too: both sides must then give the
      // default Sq().
      ASSERT_EQ(p.king(c), first_king(p, c)) << "board " << board;
      for (int i = 0; i < 64; ++i) {
        const Sq s = Sq::at_index(i);
        ASSERT_EQ(p.attacked(s, c), attacked_stepwise(p, s, c))
            << "board " << board << ", " << s.name();
      }
    }
  }
}

TEST(PositionLookUps, TheFirstKingIsTheLowestSquareOfItsColour) {
  struct Case {
    std::vector<int> white_kings, black_kings;
    // The -1 goes through Sq::at_index, which must yield a square equal to what king() returns
    // when there is none.
    int expected_white, expected_black;  // -1: none
  };
  const Case cases[] = {
      {{}, {}, -1, -1},       {{0}, {63}, 0, 63},
      {{3, 4}, {7, 8}, 3, 7},  // on both sides of a four-square word
      {{60, 12}, {}, 12, -1}, {{}, {5, 2, 40}, -1, 2},
  };
  for (const Case& c : cases) {
    Position p = Position::empty();
    // Kings are put down in the order listed; 60 before 12 must still give 12, so the answer may
    // not depend on that order.
    for (int i : c.white_kings) p.put(Sq::at_index(i), {PieceType::king, Colour::white});
    for (int i : c.black_kings) p.put(Sq::at_index(i), {PieceType::king, Colour::black});
    EXPECT_EQ(p.king(Colour::white), Sq::at_index(c.expected_white));
    EXPECT_EQ(p.king(Colour::black), Sq::at_index(c.expected_black));
  }
}

}  // namespace
}  // namespace boardvue::chess
