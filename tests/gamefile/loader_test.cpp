/*
 * Feeds game-file text to the loader and compares the whole resulting table of entries, the title
 * and the captured letters with expected values. Two table-driven tests run each row through
 * check(), which loads the text and then reads the program's global state. The line-limit and
 * missing-file tests call the fixture directly, because their expectations do not fit such a row.
 * The globals keep the result of the latest load, so it must be read before loading again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamefile/loader.h"
#include "load_fixture.h"
#include "position/decoder.h"

namespace boardvue {
namespace {

// Frame entries, 19 characters each. `start` is entry 0, and `finish` and `back` close the table;
// `begin` is expected only when the first stored line is not a comment.
const std::string start = ".......START.......";
const std::string begin = "* Begin the Game.  ";
const std::string finish = "*.....FINISH......*";
const std::string back = ".> RETURN TO MENU. ";

struct Case {
  const char* what;
  std::string content;
  std::vector<std::string> entries;
  // Index of the last stored line that is not a comment, even an empty one; 0 when there is none.
  int last_move_line;
  std::string title;
};

class LoaderTest : public LoadTest {
 protected:
  void check(const Case& c) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(load(c.content), "\f");  // the text screen is cleared, no key is waited for
    EXPECT_EQ(next_key_, '~');
    EXPECT_EQ(game_loaded, 'y');
    EXPECT_EQ(entries(), c.entries);
    // line_count is the index of the last entry, not their number: five entries give 4.
    EXPECT_EQ(line_count, static_cast<int>(c.entries.size()) - 1);
    EXPECT_EQ(last_move_line, c.last_move_line);
    EXPECT_EQ(std::string(game_title), c.title);
    // Only the indices of stored lines and of the begin entry have their captured letter blanked.
    for (int k = 0; k <= line_count + 1; ++k) {
      // For "e4\n" line_count is 4, so entries 1 and 2 must be blank while 0, 3, 4 and 5 keep the
      // '?' set by the fixture. Going one past line_count catches a write beyond the table's end.
      const bool stored = k >= 1 && k <= line_count - 2;
      EXPECT_EQ(played_moves[k].captured, stored ? ' ' : '?') << "entry " << k;
    }
  }
};

// Moves take the column form, with tokens at columns 0, 5 and 12, once the raw line has 19
// characters including its line end. The dots count although they are dropped: 13 dots make 18
// characters, 14 make 19. Comments are cut at 19 characters instead.
TEST_F(LoaderTest, NormalisesEachLineIntoTheFramedTable) {
  const Case cases[] = {
      {"worked example",
       ">Sample game\n1. e4 e5\n2. Nf3 Nc6\n* White plays the Ruy Lopez\n3.  Bb5          a6\n"
       "4. Ba4\n* end of sample\n",
       {start, begin, "1 e4 e5", "2 Nf3 Nc6", "* White plays the R", "3    Bb5    a6     ", "4 Ba4",
        "* end of sample\n", finish, back},
       6,
       "            Sample game              "},
      {"no number", "e4\n", {start, begin, "e4", finish, back}, 2, ""},
      {"number swallows the move", "1.e4 e5\n", {start, begin, "1e4 e5", finish, back}, 2, ""},
      {"tab ends the text", "4.\tdxe5 Bxf3\n", {start, begin, "4", finish, back}, 2, ""},
      {"only the first pair of a long line",
       "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6\n",
       {start, begin, "1    e4     e5     ", finish, back},
       2,
       ""},
      {"token 2 overwrites the end of token 1",
       "12345678 Nf3 Nc6 more words\n",
       {start, begin, "12345Nf3    Nc6    ", finish, back},
       2,
       ""},
      {"empty line", "\n", {start, begin, "", finish, back}, 2, ""},
      {"13 dots keep the short form",
       "1............. e4\n",
       {start, begin, "1 e4", finish, back},
       2,
       ""},
      {"14 dots take the column form",
       "1.............. e4\n",
       {start, begin, "1    e4", finish, back},
       2,
       ""},
      {"column form without a line end stops after black's move",
       "1.  Nf3          Nc6",
       {start, begin, "1    Nf3    Nc6", finish, back},
       2,
       ""},
      {"a tab or a high code after black's move does not pad the column form",
       "1.    e4      e5\tNf3\n2.    d4      d5\xb1 c4\n",
       {start, begin, "1    e4     e5", "2    d4     d5", finish, back},
       3,
       ""},
      {"high codes end move lines, not comments",
       "1. e4\xb1 e5\n*caf\xe9\n",
       {start, begin, "1 e4", "*caf\xe9\n", finish, back},
       2,
       ""},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(LoaderTest, FramesFilesOfEveryShape) {
  // With the '*' this makes 79 characters, one full read; the rest of the line comes back as a
  // separate line, whose '>' makes it a title.
  const std::string filler(78, '-');
  const Case cases[] = {
      {"empty file", "", {start, finish, back}, 0, ""},
      {"title and setup records only",
       ">Only a title\n$\nWKe1\n$\n",
       {start, finish, back},
       0,
       "            Only a title             "},
      {"first stored line a comment",
       "* Opening\n1. e4\n",
       {start, "* Opening\n", "1 e4", finish, back},
       2,
       ""},
      {"comment of 18 characters keeps its line end",
       "*23456789012345678\n",
       {start, "*23456789012345678\n", finish, back},
       0,
       ""},
      {"the last title wins",
       ">First\n>Second\n",
       {start, finish, back},
       0,
       "               Second                "},
      {"a long title starts at column 1",
       ">abcdefghijklmnopqrstuvwxyz0123456789ABCD\n",
       {start, finish, back},
       0,
       " abcdefghijklmnopqrstuvwxyz0123456789"},
      {"CR LF lines, Ctrl+Z ends the file",
       "1. e4 e5\r\n* note\r\n2. d4\r\n\x1a"
       "3. c4\r\n",
       {start, begin, "1 e4 e5", "* note\n", "2 d4", finish, back},
       4,
       ""},
      {"100-character comment read as two lines",
       "*" + filler + ">Tail of long comment\n",
       {start, "*" + filler.substr(0, 18), finish, back},
       0,
       "        Tail of long comment         "},
  };
  for (const Case& c : cases) check(c);
}

// The begin entry takes one of the 149 places, so moves 1 to 148 fit and the frame ends at 150 and
// 151. The title after the surplus lines must still be found.
TEST_F(LoaderTest, KeepsTheFirst149StoredLines) {
  std::string content;
  for (int n = 1; n <= 200; ++n) content += std::to_string(n) + ". e4 e5\n";
  content += ">Late title\n";
  load(content);
  EXPECT_EQ(line_count, 151);
  EXPECT_EQ(last_move_line, 149);
  const auto table = entries();
  EXPECT_EQ(table[1], begin);
  EXPECT_EQ(table[2], "1 e4 e5");
  EXPECT_EQ(table[149], "148 e4 e5");
  EXPECT_EQ(table[150], finish);
  EXPECT_EQ(table[151], back);
  EXPECT_EQ(std::string(game_title), "             Late title              ");
  // Here the finish entry is blanked too, so the range used in check() does not hold for a full
  // table.
  EXPECT_EQ(played_moves[150].captured, ' ');
  EXPECT_EQ(played_moves[151].captured, '?');
}

TEST_F(LoaderTest, MissingFileIsReportedAndWaitsForOneKey) {
  // A successful load first, so that 'n' below proves the failed load changed the flag.
  load("1. e4 e5\n");
  ASSERT_EQ(game_loaded, 'y');
  EXPECT_EQ(load_named("missing.chx", "ab"),
            "\nCan't find file -> missing.chx\n  <- please press ENTER key for another try.\n");
  EXPECT_EQ(game_loaded, 'n');
  // The wait took 'a' and no more.
  EXPECT_EQ(next_key_, 'b');
}

}  // namespace
}  // namespace boardvue
