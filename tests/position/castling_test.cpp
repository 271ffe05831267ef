/*
 * Plays, replays and takes back castling from small positions and checks king, rook, marker and
 * officer slots. Playing a word moves both pieces, updates the rook's slot and stores a marker in
 * the captured field, 'w' for White and 'r' for Black. Redo and undo read the side from that
 * marker and leave the slots untouched. The failing checks set an error code but do not stop the
 * pieces from being moved.
 */
#include <gtest/gtest.h>

#include "decoder_fixture.h"
#include "position/castling.h"

namespace boardvue::decoder_tests {
namespace {

struct CastlingCase {
  const char* position;
  char side;
  const char* word;
  const char* entry;
  char marker;
  const char* king_to;
  const char* rook_to;
  // Slots are handed out in the order of the position text, so the a-file rook has slot 0 or 6 and
  // the h-file rook 1 or 7.
  int rook_slot;
  const char* slot_text;
};

const CastlingCase castlings[] = {
    {"wKe1 wRa1 wRh1 bKe8", 'W', "0-0", " 0-0     ", 'w', "g1", "f1", 1, "f1:40"},
    {"wKe1 wRa1 wRh1 bKe8", 'W', "0-0-0", " 0-0-0   ", 'w', "c1", "d1", 0, "d1:24"},
    {"wKe1 bKe8 bRa8 bRh8", 'B', "0-0", " 0-0     ", 'r', "g8", "f8", 7, "f8:47"},
    {"wKe1 bKe8 bRa8 bRh8", 'B', "0-0-0", " 0-0-0   ", 'r', "c8", "d8", 6, "d8:31"},
};

TEST_F(DecoderTest, TheFourCastlings) {
  for (const CastlingCase& c : castlings) {
    SCOPED_TRACE(std::string(1, c.side) + " " + c.word);
    new_game(c.position);
    play(c.side, c.word);
    EXPECT_EQ(error_flag, 'n') << error_code;
    EXPECT_EQ(entry(1), c.entry);
    EXPECT_EQ(played_moves[1].captured, c.marker);
    const std::string colour = c.side == 'W' ? "w" : "b";
    EXPECT_EQ(at(c.king_to), colour + "K");
    EXPECT_EQ(at(c.rook_to), colour + "R");
    EXPECT_EQ(at(c.side == 'W' ? "e1" : "e8"), "x");
    EXPECT_EQ(slot(c.rook_slot), c.slot_text);
    EXPECT_EQ(mover_colour, c.side == 'W' ? 15 : 4);
    // The king has moved as well, but the square left to draw is the rook's.
    EXPECT_EQ(square_to_draw, sq(c.rook_to));
  }
}

// After a take-back side_to_move names the side that did not castle: the marker decides.
TEST_F(DecoderTest, RedoOfTheFourCastlingsFollowsTheMarker) {
  for (const CastlingCase& c : castlings) {
    SCOPED_TRACE(std::string(1, c.side) + " " + c.word);
    new_game(c.position);
    // The rook's slot goes on naming its corner square after the redo, although the rook itself
    // has moved on the board.
    const std::string slots_before = officer_file;
    const std::int16_t slot_square = officer_square[c.rook_slot];
    store_for_redo(c.entry, c.marker);
    // Deliberately the wrong side: were it used, the king would be looked for on the other back
    // rank.
    side_to_move = c.side == 'W' ? 'B' : 'W';
    play_move();
    EXPECT_EQ(error_flag, 'n') << error_code;
    const std::string colour = c.side == 'W' ? "w" : "b";
    EXPECT_EQ(at(c.king_to), colour + "K");
    EXPECT_EQ(at(c.rook_to), colour + "R");
    EXPECT_EQ(played_moves[1].captured, c.marker);
    EXPECT_EQ(std::string(officer_file), slots_before);
    EXPECT_EQ(officer_square[c.rook_slot], slot_square);
  }
}

TEST_F(DecoderTest, WordsThatReadAsCastling) {
  const struct {
    const char* position;
    char side;
    const char* word;
    const char* king_to;
  } cases[] = {
      {"wKe1 bKe8 bRh8", 'B', "0-1", "g8"},  // a result in Black's place
      {"wKe1 wRh1 bKe8", 'W', "0-0#", "g1"},
      {"wKe1 wRa1 bKe8", 'W', "0-0-0#", "c1"},
      {"wKe1 wRa1 bKe8", 'W', "0-0-00", "c1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    new_game(c.position);
    play(c.side, c.word);
    EXPECT_EQ(error_flag, 'n') << error_code;
    // The colour letter is cut off, since the cases mix White and Black kings.
    EXPECT_EQ(at(c.king_to).substr(1), "K");
  }
}

TEST_F(DecoderTest, CastlingIsCarriedOutWhateverTheChecksFind) {
  // This f1 bishop stands on shade 10 and so owns slot 4, while the h1 rook owns slot 1. After
  // castling both slots name f1, square 5 * 8 = 40.
  new_game("wKe1 wBf1 wRa1 wRh1 bKe8");
  play('W', "0-0");
  EXPECT_EQ(error_code, 14);
  EXPECT_EQ(at("f1"), "wR");  // the bishop is overwritten
  EXPECT_EQ(at("g1"), "wK");
  EXPECT_EQ(slot(4), "f1:40");  // yet its slot still names f1
  EXPECT_EQ(slot(1), "f1:40");

  // Every failing check raises its code; the last one stays.
  new_game("wKd1 wNg1 wBf1 bKe8");
  play('W', "0-0");
  EXPECT_EQ(error_code, 14);
  new_game("wKd1 wNg1 bKe8");
  play('W', "0-0");
  EXPECT_EQ(error_code, 13);

  // b1 is never looked at.
  new_game("wKe1 wNb1 wRa1 bKe8");
  play('W', "0-0-0");
  EXPECT_EQ(error_flag, 'n');
  EXPECT_EQ(at("b1"), "wN");
}

TEST_F(DecoderTest, UndoCastleTakesTheMarkersSideBack) {
  const struct {
    const char* position;
    const char* text;
    char marker;
    const char* king_from;
    const char* rook_from;
    int colour;
  } cases[] = {
      {"wKg1 wRf1 bKe8", " 0-0     ", 'w', "e1", "h1", 15},
      {"wKc1 wRd1 bKe8", " 0-0-0   ", 'w', "e1", "a1", 15},
      {"wKe1 bKg8 bRf8", " 0-0     ", 'r', "e8", "h8", 4},
      {"wKe1 bKc8 bRd8", " 0-0-0   ", '?', "e8", "a8", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + c.marker);
    new_game(c.position);
    const std::string slots_before = officer_file;
    std::snprintf(played_moves[1].text, sizeof played_moves[1].text, "%s", c.text);
    played_moves[1].captured = c.marker;
    played_count = 2;
    played_top = 0;  // already lowered by the take-back
    // The added blank and the entry's own put the first 0 at index 2 and the first dash at 3,
    // which is the dash_index set below.
    std::snprintf(move_text, sizeof move_text, " %-20s", c.text);
    dash_index = 3;
    // Neither side's colour, so the value checked afterwards must come from undo_castle().
    mover_colour = 0;
    undo_castle();
    const std::string colour = c.colour == 15 ? "w" : "b";
    EXPECT_EQ(at(c.king_from), colour + "K");
    EXPECT_EQ(at(c.rook_from), colour + "R");
    EXPECT_EQ(mover_colour, c.colour);
    EXPECT_EQ(std::string(officer_file), slots_before);
  }
}

}  // namespace
}  // namespace boardvue::decoder_tests
