/*
 * Checks reading and writing of FEN text: accepted texts must come back unchanged or fill the
 * expected fields, castling rights are trimmed to what the pieces allow, and impossible positions
 * are refused with a telling message. The tests share no state and go through parse_fen, whose
 * result holds ok, error and position.
 */
#include <gtest/gtest.h>

#include "chess/fen.h"

namespace boardvue::chess {
namespace {

// The texts must be in the exact form to_fen writes. The c6 square has to survive although no
// white pawn could capture there, and so do the counters 12 and 57.
TEST(Fen, WritesBackWhatItRead) {
  for (const char* fen : {
           start_fen,
           "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
           "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
           "8/8/8/8/4k3/8/8/4K3 b - - 12 57",
           "r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1",
       }) {
    const FenResult r = parse_fen(fen);
    ASSERT_TRUE(r.ok) << fen << ": " << r.error;
    EXPECT_EQ(to_fen(r.position), fen);
  }
  EXPECT_EQ(to_fen(Position::start()), start_fen);
}

TEST(Fen, ReadsTheFieldsIntoThePosition) {
  const FenResult r = parse_fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 3 40");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.position.at(Sq(3, 4)), (Piece{PieceType::pawn, Colour::black}));
  EXPECT_EQ(r.position.at(Sq(4, 4)), (Piece{PieceType::pawn, Colour::white}));
  // Files and ranks count from 0, so Sq(3, 5) is d6, the square behind the black pawn on d5.
  EXPECT_EQ(r.position.en_passant, Sq(3, 5));
  EXPECT_EQ(r.position.halfmove_clock, 3);
  EXPECT_EQ(r.position.fullmove_number, 40);
  // The counters may be missing.
  const FenResult short_form = parse_fen("4k3/8/8/8/8/8/8/4K3 b - -");
  ASSERT_TRUE(short_form.ok) << short_form.error;
  EXPECT_EQ(short_form.position.side_to_move, Colour::black);
  EXPECT_EQ(short_form.position.fullmove_number, 1);
}

TEST(Fen, DropsCastlingRightsThePiecesDoNotAllow) {
  // Black has castled, White's queen's rook has moved; the rights still claim both.
  const FenResult r = parse_fen("r4rk1/8/8/8/8/8/8/1R2K2R w KQkq - 0 1");
  ASSERT_TRUE(r.ok) << r.error;
  // White keeps the short right, with king on e1 and rook on h1. The rook on b1 costs him the long
  // one, and Black's king on g8 both of his.
  EXPECT_EQ(r.position.castling, white_short);
}

TEST(Fen, RefusesWhatNoGameCanReach) {
  struct Case {
    const char* fen;
    const char* error;
  };
  // An empty error marks a position that must be accepted. The rook on a1 gives no check, while
  // the one on e1 attacks the king on e8 with White to move.
  const Case cases[] = {
      {"", "a FEN has four to six fields"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "eight ranks"},
      {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "eight ranks"},
      {"rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "eight ranks"},
      {"4k3/8/8/8/8/8/8/4K3/RRRRRRRR w - - 0 1", "eight ranks"},
      {"4k3/8/8/8/8/8/8/4K3/ w - - 0 1", "eight ranks"},
      {"4k3/8/8/8/8/8/8/4K3x w - - 0 1", "eight ranks"},
      {"4k3/8/8/8/8/8/8/4K2 w - - 0 1", "eight ranks"},
      {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "side to move"},
      {"4k3/8/8/8/8/8/8/4K3 w KK - 0 1", "bad castling field"},
      {"4k3/8/8/8/8/8/8/4K3 w - e6 0 1", "bad en passant square"},
      {"4k3/8/8/8/8/8/8/4K3 w - - x 1", "bad move counter"},
      {"8/8/8/8/8/8/8/4K3 w - - 0 1", "exactly one king"},
      {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "exactly one king"},
      {"4k2P/8/8/8/8/8/8/4K3 w - - 0 1", "first or last rank"},
      {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", ""},
      {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "not to move is in check"},
  };
  for (const Case& c : cases) {
    const FenResult r = parse_fen(c.fen);
    if (*c.error == '\0') {
      EXPECT_TRUE(r.ok) << c.fen << ": " << r.error;
      continue;
    }
    EXPECT_FALSE(r.ok) << c.fen;
    // The expected text need only occur somewhere in the message, so its wording may grow around
    // it.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.fen << ": " << r.error;
  }
}

}  // namespace
}  // namespace boardvue::chess
