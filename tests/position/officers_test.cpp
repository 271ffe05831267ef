/*
 * Plays single officer words on small boards and checks which piece the decoder takes as the
 * mover. new_game lays out the board and the officer slots, and play then decodes one word for one
 * side. The results are read from shared state: the error flag and code, the stored entries, the
 * slots and the board. Where a test marks an officer as captured, it does so between those two
 * calls.
 */
#include <gtest/gtest.h>

#include "decoder_fixture.h"
#include "position/officers.h"

namespace boardvue::decoder_tests {
namespace {

// An expected entry and an error code can go together: a king word without a king fails with 8 but
// still leaves " K" in the list.
struct Resolution {
  const char* position;  // nullptr: the normal start
  char side;
  const char* word;
  const char* entry;  // nullptr: failed with code
  int code;
};

TEST_F(DecoderTest, OriginOfOfficerQueenAndKingWords) {
  // Squares count up the files, file times 8 plus rank less 1. From h1 (56) both h7 (62) and g3
  // (50) are 6 apart, so the distance alone can't tell a knight's jump; the ranks have to be
  // compared too.
  const Resolution cases[] = {
      // A rook blocked on the destination's file loses to the one whose rank is clear.
      {"wKh2 bKh8 wRd8 wPd4 wRa1", 'W', "Rd1", " Ra1-d1  ", 0},
      // Upper-case 'D' never equals a slot's file letter: only rooks on rank 1 count.
      {"wKh2 bKh8 wRd8 wRh1", 'W', "RD1", " Rh1-D1  ", 0},
      {"wKh2 bKh8 wRa5 wRa1", 'W', "Rad1", " Ra5-d1  ", 0},
      {"wKh2 bKh8 wRh1 wRa1", 'W', "R1e2", " Rh1-e2  ", 0},
      {"wKh2 bKh8 wRa1 wRh1 wNd1", 'W', "Rd1", nullptr, 22},  // paths end at the destination
      {"wKh2 bKh8 wRa1 wNb1 wRh1", 'W', "Rd1", " Rh1-d1  ", 0},
      {"wKa2 bKh8 wRa8 bRa1 bRh1", 'B', "Rd1", nullptr, 22},
      {"wKh2 bKh8 wNb1 wNb3", 'W', "Nbd2", " Nb3-d2  ", 0},
      {"wKh2 bKh8 wNb1 wNb3", 'W', "N1d2", " Nb1-d2  ", 0},
      {"wKa1 bKa8 wNh1", 'W', "Nh7", nullptr, 41},  // 6 apart, but 6 ranks
      {"wKa1 bKa8 wNh1", 'W', "Ng3", " Nh1-g3  ", 0},
      {"wKa1 bKa8 wNa8", 'W', "Nb2", nullptr, 41},  // 15 apart across the edge
      {nullptr, 'B', "Nf6", " Ng8-f6  ", 0},
      {nullptr, 'W', "Bg5", " Bc1-g5  ", 0},  // no reach or path test
      {nullptr, 'B', "Bb4", " Bf8-b4  ", 0},
      {nullptr, 'W', "B4", " Bc1-B4  ", 0},  // 'B' is the destination's file there
      {nullptr, 'B', "Qd4", " Qd8-d4  ", 0},
      {"wKa1 wQh5 bKh8", 'W', "Qa8", " Qh5-a8  ", 0},
      {"wKa1 wQh5 wQd1 bKh8", 'W', "Qa4", " Qd1-a4  ", 0},
      {"wKg1 bKe8", 'W', "Ke1", " Kg1-e1  ", 0},
      {"wKg1 bKe8", 'B', "K", " Ke8-e8  ", 0},
      {"bKe8", 'W', "K", " K       ", 8},
      {"bKe8", 'W', "Kd1", " K       ", 8},
  };
  for (const Resolution& c : cases) {
    SCOPED_TRACE(std::string(1, c.side) + " " + c.word);
    new_game(c.position);
    play(c.side, c.word);
    if (c.code == 0) {
      EXPECT_EQ(error_flag, 'n') << error_code;
    } else {
      EXPECT_EQ(error_code, c.code);
    }
    // Entry 0 is in place before the first word is played, so a count of 1 means that nothing was
    // added.
    if (c.entry == nullptr) {
      EXPECT_EQ(played_count, 1);
    } else {
      EXPECT_EQ(entry(1), c.entry);
    }
  }
}

TEST_F(DecoderTest, SlotFollowsItsPieceWithTheLettersAsWritten) {
  play('W', "NF3");
  ASSERT_EQ(error_flag, 'n');
  // The letter stays upper-case, but the square is still worked out as f3: 5 * 8 + 2 = 42.
  EXPECT_EQ(slot(3), "F3:42");
  EXPECT_EQ(at("f3"), "wN");
  play('B', "e5");
  play('W', "Ng5");
  EXPECT_EQ(error_flag, 'n');
  EXPECT_EQ(entry(3), " NF3-g5  ");
  EXPECT_EQ(at("g5"), "wN");
}

TEST_F(DecoderTest, FourCharacterWordCanNameACapturedKnightByItsRank) {
  new_game("wKh2 bKh8 wNb1 wNg5 xb1");
  // Slot 2 is the b1 knight's. Its rank is left alone, so N1f3 still matches it, and the 'x'
  // written over its file turns up in the entry.
  officer_file[2] = 'x';
  play('W', "N1f3");
  EXPECT_EQ(error_code, 8);
  EXPECT_EQ(entry(1), " Nx1-f3  ");
}

TEST_F(DecoderTest, CapturedOfficerStopsBeingACandidate) {
  const struct {
    const char* position;
    int captured_slot;
    const char* word;
    const char* entry;  // nullptr: failed with code
    int code;
  } cases[] = {
      {"wKh2 bKh8 wNb1 wNg1", 3, "Nf3", nullptr, 41},
      {"wKh2 bKh8 wNd2 wNg1", 2, "Nf3", " Ng1-f3  ", 0},  // both could jump there
      {"wKh2 bKh8 wRa1 wRh1", 1, "Rd1", " Ra1-d1  ", 0},
      {"wKh2 bKh8 wBf1", 4, "Bc4", nullptr, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    new_game(c.position);
    // This has to follow new_game, which fills the slots again: the second case finds its g1
    // knight in slot 3, which the first case had marked.
    officer_file[c.captured_slot] = 'x';
    play('W', c.word);
    if (c.entry == nullptr) {
      EXPECT_EQ(error_code, c.code);
      EXPECT_EQ(played_count, 1);
    } else {
      EXPECT_EQ(error_flag, 'n');
      EXPECT_EQ(entry(1), c.entry);
    }
  }
}

TEST_F(DecoderTest, CapturedOfficerIsMarkedOnTheDestination) {
  new_game("wKh2 bKh8 wRa1 bNa7 bRh8");
  play('W', "Ra7");
  // Black's slots begin at 6 with the rooks, and the knights follow from 8. The lone rook is in 6
  // and must keep its file.
  EXPECT_EQ(officer_file[8], 'x');
  EXPECT_EQ(officer_file[6], 'h');
  EXPECT_EQ(played_moves[1].captured, 'N');
  EXPECT_EQ(at("a7"), "wR");
}

TEST_F(DecoderTest, FromSquareOfNoSquareEndsTheWorkingForm) {
  long_move[1] = long_move[2] = '?';
  // The last square is h8, 63, so 64 is no square. The terminator in place of the file letter cuts
  // the text off at index 1, though the rank behind it is still written.
  put_from_square(64);
  EXPECT_EQ(long_move[1], '\0');
  EXPECT_EQ(long_move[2], '1');
  put_from_square(sq("h8"));
  EXPECT_EQ(long_move[1], 'h');
  EXPECT_EQ(long_move[2], '8');
}

}  // namespace
}  // namespace boardvue::decoder_tests
