/*
 * Runs pawn words and replayed entries through the decoder and checks the stored entry, the board,
 * the officer slots, the captured piece and the painted squares. The decoder works on shared
 * state, so each case starts again with new_game before it calls play, or stores entries and calls
 * play_move for a redo. The screen is tested apart from the board array, because a move can
 * repaint squares without changing the array.
 */
#include <gtest/gtest.h>

#include "decoder_fixture.h"
#include "platform/framebuffer.h"

namespace boardvue::decoder_tests {
namespace {

// The square is looked at after a failure too, where it names a pawn that must not have moved.
struct PawnMove {
  const char* position;
  char side;
  const char* word;
  const char* entry;  // nullptr: failed with code
  int code;
  const char* square;  // where the moved pawn or new piece stands
  const char* piece;
};

TEST_F(DecoderTest, PawnWordsFindTheirPawn) {
  // The side to move sets the direction: with a pawn on e5, "ed" leads to d6 for White and to d4
  // for Black. An entry with a suffix starts one column earlier, "Pe5-d6ep " against " Pe5-d6  ".
  // The word "eg" goes one file towards its second letter and not on to it, so the pawn lands on
  // f6.
  const PawnMove cases[] = {
      {"wKa1 bKh8 wPe2 wPe3", 'W', "e4", " Pe3-e4  ", 0, "e4", "wP"},
      {"wKa1 bKh8 wPe2 wNe3", 'W', "e4", " Pe2-e4  ", 0, "e4", "wP"},
      {"wKa1 bKh8 wPe2", 'W', "e4", " Pe2-e4  ", 0, "e4", "wP"},
      {"wKa1 bKh8 bPe4", 'W', "e5", " Pe4-e5  ", 0, "e5", "bP"},  // colour not tested
      {nullptr, 'B', "d5", " Pd7-d5  ", 0, "d5", "bP"},
      {"wKa1 bKh8 wPd5", 'W', "d6ep", " Pd5-d6  ", 0, "d6", "wP"},  // four characters keep it
      {"wKa1 bKh8 wPb3 bPc4", 'W', "bc4", " Pb3-c4  ", 0, "c4", "wP"},
      {"wKa1 bKh8 bPe5 wNd4", 'B', "ed", " Pe5-d4  ", 0, "d4", "bP"},
      {"wKa1 bKh8 bPe5 wNd4", 'B', "ed4", " Pe5-d4  ", 0, "d4", "bP"},
      {"wKa1 bKh8 wPe5", 'W', "ed", "Pe5-d6ep ", 0, "d6", "wP"},
      // With several pawns the last one that can capture takes; a middle one never does.
      {"wKa1 bKh8 wPe3 wPe5 bNd4 bNd6", 'W', "ed", " Pe5-d6  ", 0, "d6", "wP"},
      {"wKa1 bKh8 wPe3 wPe5 bNd4", 'W', "ed", " Pe3-d4  ", 0, "d4", "wP"},
      {"wKa1 bKh8 wPe3 wPe4 wPe5 bNd5", 'W', "ed", nullptr, 54, "e4", "wP"},
      {"wKa1 bKh8 wPe3 wPe5 wNd6", 'W', "ed", nullptr, 54, "e5", "wP"},  // own piece
      {"wKa1 bKh8 wPe3 wPe5 bNf6", 'W', "eg", " Pe5-f6  ", 0, "f6", "wP"},
      {"wKa1 bKh8 bPe6 bPe4 wNf3", 'B', "ef", " Pe4-f3  ", 0, "f3", "bP"},
      {"wKa1 bKh8 wPh5 bNg6", 'W', "hg", " Ph5-g6  ", 0, "g6", "wP"},
      {"wKa1 bKh8 wPh5 bNg6", 'W', "pg", " Ph5-g6  ", 0, "g6", "wP"},
      {"wKa1 bKh8 bPe4", 'W', "ed", nullptr, 55, "e4", "bP"},
      {"wKa1 bKh8 wPe8", 'W', "ed", nullptr, 55, "e8", "wP"},  // ranks 2 to 7 only
  };
  for (const PawnMove& c : cases) {
    SCOPED_TRACE(std::string(1, c.side) + " " + c.word);
    new_game(c.position);
    play(c.side, c.word);
    if (c.code == 0) {
      EXPECT_EQ(error_flag, 'n') << error_code;
      EXPECT_EQ(entry(1), c.entry);
    } else {
      EXPECT_EQ(error_code, c.code);
      EXPECT_EQ(played_count, 1);
    }
    EXPECT_EQ(at(c.square), c.piece);
  }
}

TEST_F(DecoderTest, PromotionSuffixes) {
  // The piece letter may follow '=', '(' or '/', or stand directly behind the square. Without a
  // letter the pawn becomes a queen, and so it does with K. The rank can be left out, as in
  // "ed=N", where the knight on d8 gives the destination.
  const PawnMove cases[] = {
      {"wKa1 bKh8 wPe7", 'W', "e8", "Pe7-e8=Q", 0, "e8", "wQ"},
      {"wKa1 bKh8 wPe7", 'W', "e8=K", "Pe7-e8=Q", 0, "e8", "wQ"},
      {"wKa1 bKh8 wPe7", 'W', "e8(N)", "Pe7-e8=N", 0, "e8", "wN"},
      {"wKa1 bKh8 wPe7", 'W', "e8/N", "Pe7-e8=N", 0, "e8", "wN"},
      {"wKa1 bKh8 wPe7", 'W', "e8R", "Pe7-e8=R", 0, "e8", "wR"},
      {"wKa1 bKh8 wPe7 bNd8", 'W', "ed8N", "Pe7-d8=N", 0, "d8", "wN"},
      {"wKa1 bKh8 wPe7 bNd8", 'W', "ed=N", "Pe7-d8=N", 0, "d8", "wN"},
      {"wKa1 bKh8 bPd2", 'B', "d1=B", "Pd2-d1=B", 0, "d1", "bB"},
      {"wKa1 bKh8 bPd2 wRe1", 'B', "de", "Pd2-e1=Q", 0, "e1", "bQ"},
  };
  for (const PawnMove& c : cases) {
    SCOPED_TRACE(c.word);
    new_game(c.position);
    play(c.side, c.word);
    EXPECT_EQ(error_flag, 'n') << error_code;
    EXPECT_EQ(entry(1), c.entry);
    EXPECT_EQ(at(c.square), c.piece);
  }
}

TEST_F(DecoderTest, PromotedOfficerTakesAFreeSlot) {
  // White's slots are 0 and 1 for rooks, 2 and 3 for knights, 4 for the light-squared bishop and 5
  // for the dark-squared one, so a new bishop's slot depends on the colour of its square. With a
  // knight on b1 in slot 2, the next one goes to 3. The number in the slot text is the square: e8
  // is 4 * 8 + 7 = 39.
  const struct {
    const char* position;
    char side;
    const char* word;
    int slot;
    const char* slot_text;
  } cases[] = {
      {"wKa1 bKh8 wPe7", 'W', "e8=B", 4, "e8:39"},  // e8 is light
      {"wKa1 bKh8 wPd7", 'W', "d8=B", 5, "d8:31"}, {"wKa1 bKh8 wNb1 wPe7", 'W', "e8=N", 3, "e8:39"},
      {"wKa1 bKh8 wPe7", 'W', "e8=R", 0, "e8:39"}, {"wKa1 bKh8 bPd2", 'B', "d1=N", 8, "d1:24"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    new_game(c.position);
    play(c.side, c.word);
    EXPECT_EQ(error_flag, 'n') << error_code;
    EXPECT_EQ(slot(c.slot), c.slot_text);
  }
}

TEST_F(DecoderTest, PromotionFailureStillMovesThePawnInTheBoard) {
  // Both white knight slots are taken, so there is none for the new knight. The board has been
  // changed by the time 63 is raised, and the two old slots must keep their squares.
  new_game("wKa1 wNb1 wNg1 bKh8 wPe7");
  play('W', "e8=N");
  EXPECT_EQ(error_code, 63);
  EXPECT_EQ(at("e8"), "wN");
  EXPECT_EQ(at("e7"), "x");
  EXPECT_EQ(slot(2), "b1:8");
  EXPECT_EQ(slot(3), "g1:48");
}

// The painted area holds nothing but black and its shade: no piece is drawn there.
bool shows_empty(const char* name) {
  const Square& s = board[sq(name)];
  // Both ends are included, which makes 51 by 51 pixels.
  for (int y = s.y - 10; y <= s.y + 40; ++y) {
    for (int x = s.x - 10; x <= s.x + 40; ++x) {
      const int colour = platform::framebuffer().pixel(x, y);
      if (colour != 0 && colour != s.shade) return false;
    }
  }
  return true;
}

TEST_F(DecoderTest, EnPassantRankFailureRepaintsButKeepsTheBoard) {
  new_game("wKa1 bKh8 wPe4");
  const std::string before = pieces();
  // White's pawn would go from e4 to an empty d5, which fails with 53, while the two-letter "ef"
  // from e3 in the next test goes through. The entry is stored and both squares are painted empty,
  // yet the board array still has the pawn on e4.
  play('W', "ed5");
  EXPECT_EQ(error_code, 53);
  EXPECT_EQ(entry(1), " Pe4-d5  ");
  EXPECT_EQ(pieces(), before);
  EXPECT_TRUE(shows_empty("e4"));
  EXPECT_TRUE(shows_empty("d5"));
}

TEST_F(DecoderTest, PawnChangingFileFromAnotherRankTakesTheSquareBeside) {
  new_game("wKa1 bKh8 wPe3 bNf3");
  // The destination f4 (43) is empty, so the piece one square below it, on f3 (42), is taken. It
  // need not be a pawn: a knight goes as well.
  play('W', "ef");
  EXPECT_EQ(error_flag, 'n');
  EXPECT_EQ(entry(1), "Pe3-f4ep ");
  EXPECT_EQ(played_moves[1].captured, 'N');
  EXPECT_EQ(at("f3"), "x");
  EXPECT_EQ(at("f4"), "wP");
  EXPECT_TRUE(shows_empty("f3"));
  EXPECT_FALSE(shows_empty("f4"));
}

// Onto an empty rank-1 square the square "beside" is the previous file's rank 8.
TEST_F(DecoderTest, PawnOntoEmptyFirstRankSquareReachesAcrossTheEdge) {
  new_game("wKh1 bKh8 bPc2 wRa8");
  // b1 is square 8 and one less is 7, which is a8, so the rook there is captured. The "=Q" takes
  // the place of "ep" in the entry.
  play('B', "cb");
  EXPECT_EQ(error_flag, 'n');
  EXPECT_EQ(entry(1), "Pc2-b1=Q");
  EXPECT_EQ(played_moves[1].captured, 'R');
  EXPECT_EQ(at("a8"), "x");
  EXPECT_EQ(at("b1"), "bQ");
}

TEST_F(DecoderTest, BlackEnPassantTakesThePawnAboveTheDestination) {
  new_game("wKa1 bKh8 bPd4 wPe4 wPe2");
  // The destination e3 is square 34. The pawn to go is on e4, 35; a step the other way would take
  // the one on e2, 33.
  play('B', "de3ep");
  EXPECT_EQ(error_flag, 'n') << error_code;
  EXPECT_EQ(entry(1), "Pd4-e3ep ");
  // The square of the captured pawn is repainted too, but square_to_draw must end up on the
  // destination.
  EXPECT_EQ(square_to_draw, sq("e3"));
  EXPECT_EQ(last_captured, 'P');
  EXPECT_EQ(at("e3"), "bP");
  EXPECT_EQ(at("e4"), "x");
  EXPECT_EQ(at("e2"), "wP");
  EXPECT_TRUE(shows_empty("e4"));
}

// A promotion that changed file onto an empty square lost its "ep" to the "=": replayed, it is
// read as en passant again, the newest entry is rewritten and the piece letter becomes the 'p'
// of "ep". On a1 nothing beside is taken, but the rest reads alike.
TEST_F(DecoderTest, RedoOfAPromotionOntoAnEmptySquareReadsAsEnPassant) {
  const struct {
    const char* position;
    const char* stored;
    const char* to;
    const char* beside;  // nullptr: none
    const char* newest;
  } cases[] = {
      {"wKh1 bKh8 wPe7 bNd7", "Pe7-d8=Q", "d8", "d7", "Pe7-d8ep"},
      {"wKh1 bKh8 bPb2", "Pb2-a1=Q", "a1", nullptr, "Pb2-a1ep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    new_game(c.position);
    store_for_redo(c.stored, 'x');
    // This second entry is the newest one while the first is replayed. The rewritten text lands on
    // it, so Kh1-g1 is lost and the first entry keeps its "=Q".
    store_for_redo(" Kh1-g1  ", 'x');
    play_move();
    EXPECT_EQ(error_flag, 'n') << error_code;
    EXPECT_EQ(board[sq(c.to)].piece, 'p');
    EXPECT_EQ(entry(1), c.stored);
    EXPECT_EQ(entry(2), c.newest);
    if (c.beside != nullptr) {
      EXPECT_EQ(at(c.beside), "x");
      EXPECT_EQ(played_moves[1].captured, 'N');
    } else {
      EXPECT_EQ(played_moves[1].captured, 'x');
    }
  }
}

// Must cover the same area as shows_empty, or the rim of a repainted square would count as paint
// elsewhere.
bool inside(int x, int y, const char* name) {
  const Square& s = board[sq(name)];
  return x >= s.x - 10 && x <= s.x + 40 && y >= s.y - 10 && y <= s.y + 40;
}

TEST_F(DecoderTest, PawnOntoEmptyA1CapturesNothing) {
  new_game("wKh1 bKh8 bPb2");
  // The screen is filled with colour 3 through a solid mask, so that later painting in another
  // colour stands out.
  gfx_set_colour(3);
  gfx_set_fill_mask({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff});
  gfx_fill_rect(0, 0, 639, 479);
  // a1 is square 0, so one less would be -1, off the board, and no capture may come of it.
  play('B', "ba");

  EXPECT_EQ(error_flag, 'n');
  EXPECT_EQ(entry(1), "Pb2-a1=Q");
  EXPECT_EQ(played_moves[1].captured, 'x');
  EXPECT_EQ(last_captured, 'x');
  EXPECT_EQ(at("a1"), "bQ");
  EXPECT_EQ(at("b2"), "x");
  // h8 is square 63, the one that -1 would reach if it wrapped round the board.
  EXPECT_EQ(at("h8"), "bK");
  int repainted_elsewhere = 0;
  for (int y = 0; y < 420; ++y) {
    for (int x = 0; x < 420; ++x) {
      if (inside(x, y, "a1") || inside(x, y, "b2")) continue;
      repainted_elsewhere += platform::framebuffer().pixel(x, y) != 3;
    }
  }
  EXPECT_EQ(repainted_elsewhere, 0);
  EXPECT_FALSE(shows_empty("a1"));
  EXPECT_TRUE(shows_empty("b2"));
}

}  // namespace
}  // namespace boardvue::decoder_tests
