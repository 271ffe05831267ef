/*
 * Plays written move words through play_move() and checks what is left in the global state: the
 * played entry and its captured letter, the board, the officer slots, the error flag and code, and
 * the drawn screen. The fixture enters graphics and sets up a normal start before each test, and a
 * test that wants other pieces calls new_game() again, which resets the game state first. The last
 * tests store entries as if they had been taken back and follow the redo path, which reads the
 * stored text instead of a word.
 */
#include <gtest/gtest.h>

#include "decoder_fixture.h"
#include "gamefile/export.h"
#include "platform/framebuffer.h"
#include "replay/key_loop.h"

namespace boardvue::decoder_tests {
namespace {

// Row 29, columns 60 to 68, has room for the nine characters of an entry, padding blanks included.
std::string last_move_field() {
  std::string text;
  for (int column = 60; column < 69; ++column) {
    text += static_cast<char>(platform::framebuffer().cell(29, column).character);
  }
  return text;
}

TEST_F(DecoderTest, KnightFromTheStartIsTracedThroughItsSlot) {
  gfx_set_text_colour(5);
  play('W', "Nf3");

  EXPECT_EQ(error_flag, 'n');
  EXPECT_EQ(entry(1), " Ng1-f3  ");
  EXPECT_EQ(played_moves[1].captured, 'x');
  EXPECT_EQ(last_captured, 'x');
  // Entry 0 is in place before the first move, so the count is one more than the index of the
  // newest entry, which is played_top.
  EXPECT_EQ(played_count, 2);
  EXPECT_EQ(played_top, 1);
  // The g1 knight has White's second knight slot. Square f3 is 5 * 8 + 2 = 42.
  EXPECT_EQ(slot(3), "f3:42");
  EXPECT_EQ(at("f3"), "wN");
  EXPECT_EQ(at("g1"), "x");
  EXPECT_EQ(mover_colour, 15);
  EXPECT_EQ(from_square, 48);
  EXPECT_EQ(to_square, 42);
  // Written in the text colour in force.
  EXPECT_EQ(last_move_field(), " Ng1-f3  ");
  EXPECT_EQ(platform::framebuffer().cell(29, 61).colour, 5);
}

TEST_F(DecoderTest, EnPassantMarkIsCutAndTheEntryRewritten) {
  play('W', "e4");
  play('B', "Nf6");
  play('W', "e5");
  play('B', "d5");
  ASSERT_EQ(error_flag, 'n');

  play('W', "ed6ep");

  EXPECT_EQ(error_flag, 'n');
  EXPECT_STREQ(saved_move_text, "ed6");
  // The leading blank is given up so that the two letters of the mark fit into the same nine
  // characters.
  EXPECT_EQ(entry(5), "Pe5-d6ep ");
  // The destination d6 was empty; the letter recorded is that of the pawn taken from d5.
  EXPECT_EQ(played_moves[5].captured, 'P');
  EXPECT_EQ(last_captured, 'P');
  EXPECT_EQ(at("d6"), "wP");
  EXPECT_EQ(at("d5"), "x");
  EXPECT_EQ(at("e5"), "x");
  EXPECT_EQ(square_to_draw, sq("d6"));
  EXPECT_EQ(mover_colour, 15);
}

TEST_F(DecoderTest, CaptureWithPromotionGivesTheNewKnightTheFreedSlot) {
  new_game("wKa1 wNb1 wNg1 wPe7 bKh8 bRa8 bRd8");
  // The b1 knight was given slot 2 and the g1 knight slot 3. Freeing slot 2 and emptying b1 keeps
  // slots and board in agreement, and leaves one place for the promoted knight.
  officer_file[2] = 'x';  // the b1 knight was taken earlier
  board[sq("b1")].piece = 'x';

  play('W', "ed8=N");

  EXPECT_EQ(error_flag, 'n');
  EXPECT_EQ(entry(1), "Pe7-d8=N");
  EXPECT_EQ(played_moves[1].captured, 'R');
  EXPECT_EQ(at("d8"), "wN");
  EXPECT_EQ(at("e7"), "x");
  // Square d8 is 3 * 8 + 7 = 31.
  EXPECT_EQ(slot(2), "d8:31");
  // The d8 rook came second in the position, so it held slot 7; the a8 rook in slot 6 must stay.
  EXPECT_EQ(officer_file[7], 'x');  // the captured black rook
  EXPECT_EQ(officer_file[6], 'a');
}

TEST_F(DecoderTest, ShortCastlingMovesKingRookAndSlot) {
  new_game("wKe1 wRa1 wRh1 bKe8");

  play('W', "0-0");

  EXPECT_EQ(error_flag, 'n');
  EXPECT_EQ(entry(1), " 0-0     ");
  EXPECT_EQ(played_moves[1].captured, 'w');
  EXPECT_EQ(at("g1"), "wK");
  EXPECT_EQ(at("f1"), "wR");
  EXPECT_EQ(at("e1"), "x");
  EXPECT_EQ(at("h1"), "x");
  EXPECT_EQ(slot(1), "f1:40");
  EXPECT_EQ(mover_colour, 15);
}

struct WrittenForm {
  const char* position;  // nullptr: the normal start
  const char* word;
  const char* entry;  // nullptr: rejected with code 1
};

TEST_F(DecoderTest, WrittenFormsOfTheMoveWords) {
  // The promotion spellings end in one stored form with '='. Bc4 and Qh5 are accepted from the
  // normal start with the e2 pawn still in between, so an accepted form says nothing about a clear
  // path.
  const WrittenForm forms[] = {
      {nullptr, "e4", " Pe2-e4  "},
      {"wKa1 bKh8 wPe7", "e8=Q", "Pe7-e8=Q"},
      {"wKa1 bKh8 wPe7", "e8Q", "Pe7-e8=Q"},
      {"wKa1 bKh8 wPe7", "e8(Q)", "Pe7-e8=Q"},
      {"wKa1 bKh8 wPe7", "e8/Q", "Pe7-e8=Q"},
      {"wKa1 bKh8 wPe4 bPd5", "ed5", " Pe4-d5  "},
      {"wKa1 bKh8 wPe4 bPd5", "ed", " Pe4-d5  "},
      {"wKa1 bKh8 wPe5 bPd5", "ed6ep", "Pe5-d6ep "},
      {"wKa1 bKh8 wPe7 bRd8", "ed8=N", "Pe7-d8=N"},
      {nullptr, "Nf3", " Ng1-f3  "},
      {"wKa1 bKh8 wNb1 wNf3", "Nbd2", " Nb1-d2  "},
      {"wKa1 bKh8 wNg1 wNg5", "N1f3", " Ng1-f3  "},
      {"wKh2 bKh8 wRa1 wRf1", "Rad1", " Ra1-d1  "},
      {"wKh2 bKh8 wRe1 wRe6", "R1e2", " Re1-e2  "},
      {nullptr, "Bc4", " Bf1-c4  "},
      {nullptr, "Qh5", " Qd1-h5  "},
      {"wKe1 bKh8", "Kg1", " Ke1-g1  "},
      {"wKe1 wRh1 bKe8", "0-0", " 0-0     "},
      {"wKe1 wRa1 bKe8", "0-0-0", " 0-0-0   "},
      {nullptr, "e2-e4", nullptr},
      {nullptr, "O-O", nullptr},
      {nullptr, "Qh7#", nullptr},
      {nullptr, "Nf3!", nullptr},
      {nullptr, "Nf3+", nullptr},
  };
  for (const WrittenForm& form : forms) {
    SCOPED_TRACE(form.word);
    new_game(form.position);
    // Letters and colours of the 64 squares in one string, enough to see that a rejected word
    // moved nothing.
    const std::string before = pieces();
    play('W', form.word);
    if (form.entry == nullptr) {
      EXPECT_EQ(error_flag, 'y');
      EXPECT_EQ(error_code, 1);
      EXPECT_EQ(played_count, 1);
      EXPECT_EQ(pieces(), before);
      continue;
    }
    EXPECT_EQ(error_flag, 'n') << error_code;
    EXPECT_EQ(played_count, 2);
    EXPECT_EQ(entry(1), form.entry);
  }
}

struct Failure {
  const char* position;  // nullptr: the normal start
  char side;
  const char* word;
  int code;
  const char* recorded;  // nullptr: nothing recorded
  // Castling (11 to 14) and promotion (61 to 64) fail after the pieces have changed. Codes 5 and
  // 53 come after the entry is recorded but before the board is touched.
  bool board_changes;
  bool refreshed;  // the diagnostics line is rewritten at once
};

TEST_F(DecoderTest, EachFailureAndWhatSurvivesIt) {
  // Code 8 occurs both with and without an entry: a lone Q records nothing, while Qh5 with no
  // queen on the board leaves a bare Q. For code 5, xg1 empties the square but not the slot, so
  // the slot leads to a knight that is not there. The promotions fail when a queen exists or when
  // the slots for the new piece are taken; the f1 bishop has the same shade as e8.
  const Failure failures[] = {
      {nullptr, 'W', "e2-e4", 1, nullptr, false, false},
      {nullptr, 'W', "Pe4", 4, nullptr, false, true},
      {nullptr, 'W', "E4", 4, nullptr, false, true},
      {nullptr, 'B', "", 4, nullptr, false, true},
      {"wKe1 wNg1 bKe8 xg1", 'W', "Nf3", 5, " Ng1-f3  ", false, true},
      {nullptr, 'W', "Q", 8, nullptr, false, true},
      {"wKe1 bKe8", 'W', "Qh5", 8, " Q       ", false, true},
      {nullptr, 'W', "0", 8, " 0       ", false, true},
      {nullptr, 'W', "a", 9, nullptr, false, true},
      {"wKd1 wRh1 bKe8", 'W', "0-0", 11, " 0-0     ", true, true},
      {"wKe1 bKe8", 'W', "0-0", 12, " 0-0     ", true, true},
      {"wKe1 wNg1 wRh1 bKe8", 'W', "0-0", 13, " 0-0     ", true, true},
      {"wKe1 wBf1 wRh1 bKe8", 'W', "0-0", 14, " 0-0     ", true, true},
      {"wKe8 wRa1 wRh1 bKh8", 'W', "Rbd1", 21, nullptr, false, false},
      {"wKe8 wRa1 wRh1 bKh8", 'W', "Rd1", 22, nullptr, false, true},
      {"wKe8 wRa1 wRh1 bKh8", 'W', "Rd2", 23, nullptr, false, true},
      {"wKe1 wBf1 bKe8", 'W', "Bg5", 31, nullptr, false, true},
      {nullptr, 'W', "Nd4", 41, nullptr, false, true},
      {"wKe8 wNb1 wNf1 bKh8", 'W', "Nd2", 42, nullptr, false, false},
      {nullptr, 'W', "Nad2", 43, nullptr, false, false},
      {"wKa1 bKh8", 'W', "e4", 51, nullptr, false, true},
      {"wKa1 bKh8", 'B', "e5", 52, nullptr, false, true},
      {"wKa1 bKh8 wPe4", 'W', "ed5", 53, " Pe4-d5  ", false, true},
      {"wKa1 bKh8 wPe2 wPe4", 'W', "ed", 54, nullptr, false, false},
      {"wKa1 bKh8", 'W', "ed", 55, nullptr, false, false},
      {"wKa1 wQd1 bKh8 wPe7", 'W', "e8=Q", 61, "Pe7-e8=Q", true, false},
      {"wKa1 wBf1 bKh8 wPe7", 'W', "e8=B", 62, "Pe7-e8=B", true, false},
      {"wKa1 wNb1 wNg1 bKh8 wPe7", 'W', "e8=N", 63, "Pe7-e8=N", true, false},
      {"wKh2 wRa1 wRh1 bKh8 wPe7", 'W', "e8=R", 64, "Pe7-e8=R", true, false},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(std::string(failure.word) + " " + std::to_string(failure.code));
    new_game(failure.position);
    const std::string before = pieces();
    last_extended_key = 125;  // the line with the error flag and code
    // Emptied so that a failure which does not rewrite the line leaves it empty, and text from the
    // case before cannot pass for a fresh one.
    message_buffer[0] = '\0';
    play(failure.side, failure.word);
    EXPECT_EQ(error_flag, 'y');
    EXPECT_EQ(error_code, failure.code);
    if (failure.refreshed) {
      // For code 5 the line has to begin with " y 5 ". The blank after the number keeps 5 from
      // matching 51.
      const std::string line = " y " + std::to_string(failure.code) + " ";
      EXPECT_EQ(std::string(message_buffer).substr(0, line.size()), line);
    } else {
      EXPECT_STREQ(message_buffer, "");
    }
    if (failure.recorded == nullptr) {
      EXPECT_EQ(played_count, 1);
    } else {
      EXPECT_EQ(played_count, 2);
      EXPECT_EQ(entry(1), failure.recorded);
    }
    EXPECT_EQ(pieces() != before, failure.board_changes);
  }
}

TEST_F(DecoderTest, PieceMismatchHasAlreadyMarkedTheOfficerOnTheDestination) {
  new_game("wKe1 wNg1 bKe8 bNf3 xg1");
  // The black knight takes slot 8, the first of Black's knight pair.
  ASSERT_EQ(slot(8), "f3:42");
  play('W', "Nf3");
  EXPECT_EQ(error_code, 5);
  // The slot is marked as captured before the mismatch is noticed and is not put back, although
  // the black knight is not taken from the board by a move.
  EXPECT_EQ(officer_file[8], 'x');
}

// Covers 51 by 51 pixels around the square's origin. Squares are 50 apart, so the area includes
// the first row and column of the next square.
int white_pixels_on(const char* name) {
  const Square& s = board[sq(name)];
  int white = 0;
  for (int y = s.y - 10; y <= s.y + 40; ++y) {
    for (int x = s.x - 10; x <= s.x + 40; ++x) white += platform::framebuffer().pixel(x, y) == 15;
  }
  return white;
}

TEST_F(DecoderTest, PromotionFailureLeavesTheNewPieceUndrawn) {
  new_game("wKa1 bKh8 wPe7");
  play('W', "e8=Q");
  ASSERT_EQ(error_flag, 'n');
  // The successful promotion proves that a drawn queen does leave pixels of colour 15, which gives
  // the zero below its meaning.
  EXPECT_GT(white_pixels_on("e8"), 0);

  new_game("wKa1 wQd1 bKh8 wPe7");
  // Wipes what new_game() drew, so that white pixels on e8 could come from this move alone.
  gfx_clear_screen();
  play('W', "e8=Q");
  ASSERT_EQ(error_code, 61);
  EXPECT_EQ(at("e8"), "wQ");
  EXPECT_EQ(white_pixels_on("e8"), 0);
}

TEST_F(DecoderTest, UnreadableBlackWordOnTheLastMoveLineIsAKingNullMove) {
  for (const char* word : {"1-0", "1/2-1/2", "Qh7#"}) {
    SCOPED_TRACE(word);
    new_game(nullptr);
    current_line = last_move_line;
    // A letter no capture would store, to show that the null move does not write the field.
    played_moves[1].captured = '?';
    const std::string before = pieces();
    play('B', word);
    EXPECT_EQ(error_flag, 'n');
    // The king is recorded as moving from its square to the same square, so the entry count
    // advances while the pieces stay put.
    EXPECT_EQ(entry(1), " Ke8-e8  ");
    EXPECT_EQ(played_moves[1].captured, '?');  // a null move leaves it alone
    EXPECT_EQ(pieces(), before);
    EXPECT_EQ(mover_colour, 4);
  }
  // Before the last move line, or as White's word, it is an error.
  new_game(nullptr);
  current_line = last_move_line - 1;
  play('B', "1-0");
  EXPECT_EQ(error_code, 1);
  new_game(nullptr);
  current_line = last_move_line;
  play('W', "1-0");
  EXPECT_EQ(error_code, 1);
}

TEST_F(DecoderTest, OneCharacterWords) {
  // The letter's case matters: K is a null move but k is unreadable, and a small a is a file with
  // no rank after it (9) while a capital E gives 4.
  const struct {
    const char* word;
    int code;  // 0: the king null move
  } words[] = {{"K", 0}, {"Q", 8}, {"R", 8}, {"B", 8}, {"N", 8}, {"E", 4}, {"5", 4},
               {"=", 4}, {"Z", 1}, {"a", 9}, {"h", 9}, {"p", 8}, {"k", 1}};
  for (const auto& w : words) {
    SCOPED_TRACE(w.word);
    new_game(nullptr);
    play('W', w.word);
    if (w.code == 0) {
      EXPECT_EQ(error_flag, 'n');
      EXPECT_EQ(entry(1), " Ke1-e1  ");
      EXPECT_EQ(mover_colour, 15);
    } else {
      EXPECT_EQ(error_code, w.code);
      EXPECT_EQ(played_count, 1);
    }
  }
}

TEST_F(DecoderTest, NothingHappensOnACommentStepOrAtTheEnd) {
  // new_game() sets both flags back to 'n', so each pass tests one flag by itself.
  for (char* flag : {&comment_step, &at_end}) {
    new_game(nullptr);
    *flag = 'y';
    play('W', "e4");
    EXPECT_EQ(played_count, 1);
    EXPECT_EQ(at("e4"), "x");
  }
}

TEST_F(DecoderTest, ParseSquareReadsFileAndRank) {
  const struct {
    const char* text;
    std::int16_t position;
    // For f3 the result is 5 * 8 + 2 = 42. A bad file, or a position outside the text such as -1
    // or 21, gives code 8, and a bad or missing rank gives 9.
    int square;  // or -code
  } cases[] = {{"Nf3", 1, 42}, {"NF3", 1, 42}, {"a1", 0, 0},    {"h8", 0, 63},  {"Ni3", 1, -8},
               {"Nf9", 1, -9}, {"f", 0, -9},   {"Nf3", -1, -8}, {"Nf3", 21, -8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + "@" + std::to_string(c.position));
    // Blanks up to index 20 and a terminator at 21, so the single f is followed by a blank where
    // its rank should be.
    std::memset(move_text, ' ', 21);
    move_text[21] = '\0';
    std::memcpy(move_text, c.text, std::strlen(c.text));
    // Set to 'y' so that a good square must reset it to 'n'; the -1 below shows in turn that a bad
    // one leaves the result alone.
    error_flag = 'y';
    parsed_square = -1;
    parse_square(c.position);
    EXPECT_EQ(text_index, c.position);
    if (c.square >= 0) {
      EXPECT_EQ(error_flag, 'n');
      EXPECT_EQ(parsed_square, c.square);
      // After success the scan index holds the rank counted from 0, which is 2 for f3.
      EXPECT_EQ(scan_index, c.square % 8);
    } else {
      EXPECT_EQ(error_flag, 'y');
      EXPECT_EQ(error_code, -c.square);
      EXPECT_EQ(parsed_square, -1);
    }
  }
}

TEST_F(DecoderTest, RedoReplaysStoredEntriesWithoutTouchingTheSlots) {
  // Stored texts with and without a leading blank: the first '-' is at 4 or 3.
  new_game("wKa1 bKh8 wPe2 wPe5 bPd5 wPe7 bNf3");
  const std::string slots_before = officer_file;
  // The four entries are stored before the first step, and every play_move() below takes the next
  // one in order.
  store_for_redo(" Pe2-e4  ", 'x');
  store_for_redo("Pe5-d6ep ", 'P');
  store_for_redo("Pe7-e8=N", 'x');
  store_for_redo("* a comm", ' ');

  play_move();
  EXPECT_EQ(dash_index, 4);
  EXPECT_EQ(at("e4"), "wP");
  play_move();
  EXPECT_EQ(dash_index, 3);
  EXPECT_EQ(at("d6"), "wP");
  EXPECT_EQ(at("d5"), "x");
  EXPECT_EQ(entry(2), "Pe5-d6ep ");
  EXPECT_EQ(entry(4), "* a comm");  // the newest entry is not rewritten either
  EXPECT_EQ(played_moves[2].captured, 'P');
  play_move();
  EXPECT_EQ(at("e8"), "wN");
  // Even the promotion to a knight claims no slot during redo.
  EXPECT_EQ(std::string(officer_file), slots_before);
  EXPECT_EQ(error_flag, 'n');

  const std::string before = pieces();
  play_move();
  // A stored text starting with '*' is a comment: the step is counted in played_top but no piece
  // moves.
  EXPECT_EQ(comment_step, 'y');
  EXPECT_EQ(played_top, 4);
  EXPECT_EQ(pieces(), before);
}

TEST_F(DecoderTest, RedoDoesNotCaptureOfficers) {
  new_game("wKa1 bKh8 wRa2 bNa7");
  store_for_redo(" Ra2-a7  ", 'N');
  play_move();
  EXPECT_EQ(at("a7"), "wR");
  // The knight is gone from the board, yet its slot still names a7, square 6.
  EXPECT_EQ(slot(8), "a7:6");
}

TEST_F(DecoderTest, FailedLongMoveOfARedoEntryKeepsTheSecondSquaresCode) {
  new_game(nullptr);
  // Both squares are bad: e9 gives 9 for its rank, then i4 gives 8 for its file and replaces it.
  store_for_redo(" Pe9-i4  ", 'x');
  play_move();
  EXPECT_EQ(error_code, 8);
  new_game(nullptr);
  // Here e4 reads well, and a good second square leaves the 9 from e9 in place.
  store_for_redo(" Pe9-e4  ", 'x');
  play_move();
  EXPECT_EQ(error_code, 9);
}

}  // namespace
}  // namespace boardvue::decoder_tests
