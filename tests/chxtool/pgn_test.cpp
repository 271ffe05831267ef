/*
 * Checks the PGN reader on texts whose right answer is known, from ordinary games to unclosed
 * comments, NUL bytes, oversized games and failing reads. Texts go in either through read_pgn,
 * which returns the games as a vector, or through a TextSource and a PgnReader, where next() fills
 * a game and skip() passes one, both returning false once no game is left. The helpers notes_of
 * and described flatten a game into one string, so that two readings can be compared whole.
 * Several tests rely on that to show that the size of a read, skipping, or starting in the middle
 * of a text changes nothing. Expected line numbers are counted by hand from the literals, so
 * adding or removing a newline in a text means recounting them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <random>

#include "pgn/pgn.h"
#include "support/harness.h"

namespace boardvue::chxtool {

using namespace boardvue::pgn;
namespace {

std::vector<std::string> move_texts(const PgnGame& g) {
  std::vector<std::string> out;
  for (const PgnMove& m : g.moves) out.push_back(m.text);
  return out;
}

TEST(PgnReader, ReadsTagsMovesAndResultOfEachGame) {
  // The text opens with a UTF-8 byte order mark, which must not hide the '[' of the first tag. The
  // second game has no blank line between its tag and its moves.
  const auto games = read_pgn(
      "\xEF\xBB\xBF[Event \"A \\\"quoted\\\" name\"]\n[White \"Morphy, Paul\"]\n\n"
      "1. e4 e5 2. Nf3 1-0\n\n"
      "[Event \"Second\"]\n1. d4 *\n");
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].number, 1);
  EXPECT_EQ(games[0].tag("Event"), "A \"quoted\" name");
  EXPECT_EQ(games[0].tag("White"), "Morphy, Paul");
  // A tag the game does not have reads as an empty string, not as an error.
  EXPECT_EQ(games[0].tag("Black"), "");
  EXPECT_EQ(move_texts(games[0]), (std::vector<std::string>{"e4", "e5", "Nf3"}));
  EXPECT_EQ(games[0].moves[2].line, 4);
  EXPECT_EQ(games[0].result, "1-0");
  EXPECT_EQ(games[1].tag("Event"), "Second");
  EXPECT_EQ(games[1].first_line, 6);
  EXPECT_EQ(games[1].result, "*");
  EXPECT_TRUE(games[0].error.empty() && games[1].error.empty());
}

TEST(PgnReader, DropsWhatIsNotTheMainLine) {
  const auto games = read_pgn(
      "% an escaped line 1. a4\n"
      "{Before the first move} ; to the end of the line\n"
      "1.e4 $1 e5!? 2. Nf3 (2. f4 exf4 (2... d5) 3. Nf3) 2... Nc6 {later comment} 3. Bb5 ! ?\n"
      "3... a6 4. exd6 e.p. 4... ep 5. O-O 0-0 1/2-1/2\n");
  ASSERT_EQ(games.size(), 1u);
  // Glyphs joined to a move stay in its text ("e5!?"), while glyphs standing apart, such as the "!
  // ?" after Bb5, do not reach it. Both "e.p." and "ep" are dropped, and "0-0" is kept as written
  // although it begins with a digit as move numbers and results do.
  EXPECT_EQ(move_texts(games[0]), (std::vector<std::string>{"e4", "e5!?", "Nf3", "Nc6", "Bb5", "a6",
                                                            "exd6", "O-O", "0-0"}));
  // The '%' line gives no comment and its "1. a4" no move. The ';' comment comes out without the
  // space after the semicolon, as comments() trims its texts.
  EXPECT_EQ(games[0].leading_comments(),
            (std::vector<std::string>{"Before the first move", "to the end of the line"}));
  EXPECT_EQ(games[0].result, "1/2-1/2");
}

// How many games skip() passes in the text.
int skipped_games(const std::string& text) {
  // Handing over at most five bytes at a time makes the source split tags, moves and comments
  // between reads, so the count also tests that skip() can resume inside them.
  TextSource source(text, 5);
  PgnReader reader(source);
  int count = 0;
  while (reader.skip()) ++count;
  return count;
}

// The notes as one text: "nag $1", "comment {..}", "variation (..)", one a line, each
// move's after "move ".
std::string notes_of(const PgnGame& g) {
  const auto add = [](std::string& out, const std::vector<PgnNote>& notes) {
    for (const PgnNote& n : notes) {
      out += n.kind == PgnNote::Kind::nag       ? "nag "
             : n.kind == PgnNote::Kind::comment ? "comment "
                                                : "variation ";
      // The bar closes every note, so an empty comment still shows, as "comment |", and spaces at
      // either end of a note's text stay visible in a failure.
      out += n.text + "|";
    }
  };
  std::string out;
  add(out, g.leading_notes);
  for (const PgnMove& m : g.moves) {
    // A move is written even when it has no notes, so a note hung on the wrong move changes the
    // string: "e4: nag $1| e5: " is not "e4:  e5: nag $1|".
    out += " " + m.text + ": ";
    add(out, m.notes);
  }
  return out;
}

TEST(PgnReader, KeepsWhatFollowsEachMoveAsItsNotes) {
  struct Case {
    const char* text;
    const char* notes;
  };
  // A glyph joined to its move is part of the move's text and makes no note; one standing apart
  // becomes a nag. A variation stays one note with its nested variations inside, but its text is
  // tidied: spaces before ')' go, and a ';' comment is rewritten in braces so that the text no
  // longer depends on line ends. As a '}' inside it would then close it early, "; a } b" becomes
  // "{ a ) b}".
  const Case cases[] = {
      {"1. e4 $14 e5 ! 2. Nf3 $1 $22 *", " e4: nag $14| e5: nag !| Nf3: nag $1|nag $22|"},
      {"1. e4! e5?! 2. Nf3 ?! 2... Nc6 !! 3. Bb5 ?? a6 !? 4. Ba4 ? *",
       " e4!:  e5?!:  Nf3: nag ?!| Nc6: nag !!| Bb5: nag ??| a6: nag !?| Ba4: nag ?|"},
      {"{before} 1. e4 {after White} e5 {after Black} 2. Nf3 *",
       "comment before| e4: comment after White| e5: comment after Black| Nf3: "},
      {"1. e4 { [%clk 0:01:02] [%eval 0.3] } e5 {[%clk 0:00:59]}{} *",
       " e4: comment  [%clk 0:01:02] [%eval 0.3] | e5: comment [%clk 0:00:59]|comment |"},
      {"1. e4 ; to the end\ne5 ;x\r\n2. Nf3 *", " e4: comment  to the end| e5: comment x| Nf3: "},
      {"1. e4 e5 2. Nf3 (2. f4 exf4 {gambit} 3. Bc4 $1 (3. Nf3)) 2... Nc6 *",
       " e4:  e5:  Nf3: variation (2. f4 exf4 {gambit} 3. Bc4 $1 (3. Nf3))| Nc6: "},
      {"1. e4 (1. d4 d5!?(1... Nf6 ; a } b\n2.c4 ) ) (1.c4 *) $2 e5 1-0",
       " e4: variation (1. d4 d5!? (1... Nf6 { a ) b} 2.c4))|variation (1.c4 *)|nag $2| e5: "},
      {"1. e4 {a} $1 (1. d4) {b} ! e5 *",
       " e4: comment a|nag $1|variation (1. d4)|comment b|nag !| e5: "},
      {"$3 {c} (1. d4) ; d\n1. e4 e.p. *", "nag $3|comment c|variation (1. d4)|comment  d| e4: "},
      {"1. e4\n%escaped {not a comment}\ne5 *", " e4:  e5: "},
  };
  for (const Case& c : cases) {
    const auto games = read_pgn(c.text);
    ASSERT_EQ(games.size(), 1u) << c.text;
    EXPECT_EQ(notes_of(games[0]), c.notes) << c.text;
    EXPECT_EQ(games[0].error, "") << c.text;
    // skip() has to agree that the text holds one game, though it hands back none of its contents.
    EXPECT_EQ(skipped_games(c.text), 1) << c.text;
  }
  // The comments stay the top-level ones, trimmed, as before.
  const auto games = read_pgn(cases[3].text);
  // Case 3 shows how notes and comments() differ: e5 has two comment notes, the second empty, but
  // comments() leaves the empty one out and trims the spaces that the note of e4 keeps.
  ASSERT_EQ(games[0].moves.size(), 2u);
  EXPECT_EQ(games[0].moves[0].comments(), std::vector<std::string>{"[%clk 0:01:02] [%eval 0.3]"});
  EXPECT_EQ(games[0].moves[1].comments(), std::vector<std::string>{"[%clk 0:00:59]"});
}

// Each game whose bytes are not UTF-8 is Latin-1: all its texts are made UTF-8, and the
// other games are left as they are.
TEST(PgnReader, AGameThatIsNotUtf8IsReadAsLatin1) {
  // Four games with one fault at most in each: the first is valid UTF-8, the second has lone
  // Latin-1 bytes in its tags, comments, variation and a move, and the last two hold sequences
  // that look like UTF-8 but are not allowed in it.
  const auto games = read_pgn(
      "\xEF\xBB\xBF[White \"R\xC3\xA9ti\"]\n1. e4 {caf\xC3\xA9} *\n\n"
      "[White \"R\xE9ti\"]\n[Site \"\xA7\"]\n{\xAB} 1. e4 {caf\xE9} (1. d4 {\xE0}) e5\xA1 *\n\n"
      "[White \"R\xC3\xA9ti\"]\n1. e4 {\xED\xA0\x80} *\n\n"
      "[White \"\xF0\x9F\x98\x80\"]\n1. e4 {\xC0\xAF} *\n");
  ASSERT_EQ(games.size(), 4u);
  EXPECT_FALSE(games[0].latin1);
  EXPECT_EQ(games[0].tag("White"), "R\xC3\xA9ti");
  EXPECT_EQ(games[0].moves[0].comments(), std::vector<std::string>{"caf\xC3\xA9"});

  const PgnGame& latin = games[1];
  EXPECT_TRUE(latin.latin1);
  EXPECT_EQ(latin.error, "");
  // Latin-1 byte E9 is code point U+00E9, which UTF-8 writes as C3 A9, so this game's name ends up
  // equal to that of the first game.
  EXPECT_EQ(latin.tag("White"), "R\xC3\xA9ti");
  EXPECT_EQ(latin.tag("Site"), "\xC2\xA7");
  EXPECT_EQ(latin.leading_comments(), std::vector<std::string>{"\xC2\xAB"});
  EXPECT_EQ(notes_of(latin),
            "comment \xC2\xAB| e4: comment caf\xC3\xA9|variation (1. d4 {\xC3\xA0})| e5\xC2\xA1: ");
  EXPECT_EQ(latin.moves[0].comments(), std::vector<std::string>{"caf\xC3\xA9"});

  // A surrogate's code, or an overlong one, is not UTF-8: the whole game is Latin-1.
  EXPECT_TRUE(games[2].latin1);
  // This tag was valid UTF-8 by itself, but the bad bytes in the comment make the whole game
  // Latin-1. Its two bytes are then converted one by one: C3 becomes C3 83 and A9 becomes C2 A9.
  EXPECT_EQ(games[2].tag("White"), "R\xC3\x83\xC2\xA9ti");
  EXPECT_TRUE(games[3].latin1);
  // C0 AF would be an overlong form of '/'. Taken as two Latin-1 characters it gives C3 80 and C2
  // AF.
  EXPECT_EQ(games[3].moves[0].comments(), std::vector<std::string>{"\xC3\x80\xC2\xAF"});
}

TEST(PgnReader, AGameWithoutResultEndsAtTheNextTags) {
  const auto games = read_pgn("[Event \"x\"]\n1. e4 e5\n[Event \"y\"]\n1. d4\n");
  ASSERT_EQ(games.size(), 2u);
  // A missing result stays empty and is not turned into "*", so a caller can tell the two apart.
  EXPECT_EQ(games[0].result, "");
  EXPECT_EQ(move_texts(games[0]).size(), 2u);
  EXPECT_EQ(move_texts(games[1]), std::vector<std::string>{"d4"});
  // White space alone makes no game, not even an empty one.
  EXPECT_TRUE(read_pgn("  \n\n").empty());
}

TEST(PgnReader, TakesAnUnescapedQuoteAsPartOfTheValue) {
  // The second and third quotes are followed by more text, not by ']', so they belong to the
  // value. Only the last one closes it.
  const auto games = read_pgn("[White \"\"Socrates\" Expert\"]\n*\n");
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].tag("White"), "\"Socrates\" Expert");
  EXPECT_TRUE(games[0].error.empty()) << games[0].error;
}

TEST(PgnReader, ReportsSyntaxErrorsWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"1. e4 {never closed\n", "line 2: the comment opened at line 1 is not closed with '}'"},
      {"1. e4 e5 ) 2. d4 *", "line 1: ')' without '('"},
      {"1. e4\n(1. d4\n", "the variation opened at line 2 is not closed with ')'"},
      {"[Event \"x\n1. e4 *", "line 1: the tag value is not closed"},
      {"[Event x]\n1. e4 *", "line 1: a tag pair needs a name and a quoted value"},
      {"[Event \"x\" junk]\n1. e4 *", "line 1: the tag pair is not closed with ']'"},
  };
  for (const Case& c : cases) {
    const auto games = read_pgn(c.text);
    // A malformed game is still handed out, with its error set, so the caller can report it by its
    // place.
    ASSERT_FALSE(games.empty()) << c.text;
    EXPECT_NE(games[0].error.find(c.error), std::string::npos) << c.text << ": " << games[0].error;
  }
}

// An unclosed comment or variation swallows no more than its own game: reading goes on at
// the next line that begins a game.
TEST(PgnReader, AnUnclosedCommentOrVariationEndsAtTheNextGame) {
  for (const char* opening : {"{ never closed", "( 2. d4 never closed"}) {
    const std::string text = std::string("[Event \"one\"]\n1. e4 e5 *\n\n") +
                             "[Event \"two\"]\n1. d4 " + opening + "\n\n" +
                             "[Event \"three\"]\n1. c4 c5 *\n";
    const auto games = read_pgn(text);
    ASSERT_EQ(games.size(), 3u) << opening;
    EXPECT_EQ(games[0].error, "") << opening;
    EXPECT_NE(games[1].error.find("opened at line 5 is not closed"), std::string::npos)
        << games[1].error;
    EXPECT_EQ(games[2].error, "") << opening;
    EXPECT_EQ(games[2].tag("Event"), "three");
    ASSERT_EQ(games[2].moves.size(), 2u);
    EXPECT_EQ(games[2].moves[0].text, "c4");
  }
}

// Ten games, the third left open where `opening` stands: a comment or variation that runs on
// to the next game must end at the line where that game's tags begin, and lose no game.
TEST(PgnReader, AnUnclosedCommentOrVariationLosesNoOtherGame) {
  struct Case {
    const char* opening;    // in game 3, with `at` before it
    const char* at;         // "" before the first move, else after moves
    const char* first_tag;  // of every game
    const char* error;
  };
  // The fourth case puts "[%clk 0:01] closed" at the start of a line inside the comment. It begins
  // with '[' but is no tag pair, so it must not be taken for the next game.
  const Case cases[] = {
      {"{ never closed", "1. e4 e5 ", "Event", "the comment opened at line 20 is not closed"},
      {"{ never closed", "", "Event", "the comment opened at line 20 is not closed"},
      {"{ never closed", "1. e4 ", "Site", "the comment opened at line 20 is not closed"},
      {"{ never\n[%clk 0:01] closed", "", "White", "the comment opened at line 20 is not closed"},
      {"( 2. d4 never closed", "1. e4 e5 ", "Event",
       "the variation opened at line 20 is not closed"},
      {"( 2. d4 { c } never closed", "1. e4 ", "Site",
       "the variation opened at line 20 is not closed"},
  };
  for (const Case& c : cases) {
    std::string text;
    for (int n = 1; n <= 10; ++n) {
      text += std::string("[") + c.first_tag + " \"g" + std::to_string(n) + "\"]\n[White \"W\"]\n";
      text += "[Black \"B\"]\n[Result \"*\"]\n\n";
      // The "1. d4 d5 *" on the line after the opening belongs to the unclosed comment or
      // variation, so it must not come out as an eleventh game.
      text += n == 3 ? std::string(c.at) + c.opening + "\n1. d4 d5 *\n\n" : "1. c4 c5 *\n\n";
    }
    const auto games = read_pgn(text);
    std::vector<std::string> names;
    for (const PgnGame& g : games) names.push_back(g.tag(c.first_tag));
    EXPECT_EQ(names, (std::vector<std::string>{"g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8", "g9",
                                               "g10"}))
        << c.opening << " / " << c.first_tag;
    for (const PgnGame& g : games) {
      if (g.tag(c.first_tag) == "g3") {
        EXPECT_NE(g.error.find(c.error), std::string::npos) << g.error;
      } else {
        EXPECT_EQ(g.error, "") << g.tag(c.first_tag);
        EXPECT_EQ(g.moves.size(), 2u) << g.tag(c.first_tag);
      }
    }
    // skip() must find the same end for the unclosed game as next() does, or a count of the games
    // would differ from the games read.
    TextSource source(text);
    PgnReader counting(source);
    int counted = 0;
    while (counting.skip()) ++counted;
    EXPECT_EQ(counted, 10) << c.opening;
  }
}

// All that a reader gives of a game, as one text to compare.
std::string described(const PgnGame& g) {
  // The head line for a first game won by White reads "1@1 [1-0] []": number, first line, result
  // and error. Whatever is added here is compared by every test that uses described, so a new
  // PgnGame field is only covered once it is written out.
  std::string out = std::to_string(g.number) + "@" + std::to_string(g.first_line) + " [" +
                    g.result + "] [" + g.error + "]" + (g.latin1 ? " latin1" : "") + "\n";
  out += " notes " + notes_of(g) + "\n";
  for (const auto& [name, value] : g.tags) out += " tag " + name + "=" + value + "\n";
  for (const std::string& c : g.leading_comments()) out += " {" + c + "}\n";
  for (const PgnMove& m : g.moves) {
    out += " " + m.text + "@" + std::to_string(m.line);
    for (const std::string& c : m.comments()) out += " {" + c + "}";
    out += "\n";
  }
  return out;
}

// The games a reader gives when its source hands over at most `step` bytes at a time.
std::string read_in_steps(const std::string& text, std::size_t step,
                          PgnReader::End* end = nullptr) {
  TextSource source(text, step);
  PgnReader reader(source);
  std::string out;
  for (PgnGame game; reader.next(game);) out += described(game);
  if (end) *end = reader.end();
  return out;
}

std::string described(const std::vector<PgnGame>& games) {
  std::string out;
  for (const PgnGame& g : games) out += described(g);
  return out;
}

// Texts made of the pieces the reader treats apart, in a random order, so that every rule
// meets every other and a read may stop anywhere among them.
std::vector<std::string> generated_texts() {
  const char* pieces[] = {
      "[",        "]",    "\"",  "\\",         "{",          "}",       "(",       ")",
      ";",        "%",    "\n",  " ",          "\t",         "\r",      "[Event ", "[White \"",
      "\"]",      "\"\"", "\n[", "\n%",        "1.",         "12...",   "e4",      "Nf3",
      "O-O",      "e.p.", "!?",  "$12",        "1-0",        "1/2-1/2", "*",       "\xEF\xBB\xBF",
      "\xC3\xA9", "\xE9", "$",   "\n[Site \"", "[%clk 0:01]"};
  // Built by count because a "\0" literal turned into a string would be empty.
  const std::string nul(1, '\0');
  // The seed is fixed and the numbers are taken straight from mt19937, whose sequence the standard
  // prescribes, so a failing text comes back on the next run. Changing the pieces or the order of
  // the draws changes the texts that follow.
  std::mt19937 random(1858);
  std::vector<std::string> texts;
  for (int i = 0; i < 400; ++i) {
    std::string text;
    // Takes 0 to 59 pieces, so an empty text can occur too.
    for (int n = random() % 60; n > 0; --n) text += pieces[random() % std::size(pieces)];
    // A NUL byte in every fourth text, a Ctrl+Z in every tenth.
    if (i % 4 == 0) text.insert(random() % (text.size() + 1), nul);
    // The "+ 1" lets the byte land after the last character as well, and keeps the remainder's
    // divisor from being zero for an empty text.
    if (i % 10 == 0) text.insert(random() % (text.size() + 1), "\x1A");
    texts.push_back(text);
  }
  // A value with an unescaped quote whose look ahead runs past a read's worth of bytes.
  const std::string far(100'000, 'x');
  // The first value does have a closing quote beyond the 100,000 bytes; the second has none after
  // "c". Both outcomes of the long look ahead are thus met at every read size.
  texts.push_back("[White \"a\" " + far + " b\"]\n[Black \"c\" " + far + "]\n1. e4 *\n");
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(BOARDVUE_FIXTURES_DIR) / "chxtool")) {
    texts.push_back(boardvue::testing::read_file(entry.path()));
  }
  return texts;
}

TEST(PgnReader, GivesTheSameGamesWhereverItsReadsStop) {
  for (const std::string& text : generated_texts()) {
    const std::string whole = described(read_pgn(text));
    // With one byte at a time a read ends after every byte, so each token is cut at each place it
    // can be.
    for (std::size_t step : {1, 2, 3, 7, 4096}) {
      ASSERT_EQ(read_in_steps(text, step), whole) << "step " << step << " of:\n" << text;
    }
  }
}

// skip() counts as next() does and leaves the reader where next() would: the games read
// between skipped ones are those of a reader that skips none, and it stops as that one does.
TEST(PgnReader, SkipsGamesAsItReadsThem) {
  std::vector<std::string> texts = generated_texts();
  const std::string moves(PgnReader::game_limit, ' ');
  texts.push_back("[Event \"big\"]\n{" + moves + "} 1-0\n[Event \"next\"]\n1. d4 *\n");
  // The length is given because a string made from the pointer alone would stop at the NUL byte.
  texts.push_back(std::string("1. e4 *\n\n1. d4 *\n\n1. c4\0 *\n", 25));
  for (const std::string& text : texts) {
    const std::vector<PgnGame> whole = read_pgn(text);
    // The counting reader gets its text without a step of its own and the mixed one at most five
    // bytes at a time, so the comparison also covers skips that need several reads.
    TextSource all(text), every_other(text, 5);
    PgnReader counting(all), mixed(every_other);
    std::size_t counted = 0;
    while (counting.skip()) ++counted;
    ASSERT_EQ(counted, whole.size()) << text;
    std::string read, wanted;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      PgnGame game;
      // Games at even indexes are skipped and those at odd ones read, so a skip that stops too
      // early or too late spoils the next game described, its number and first line included.
      ASSERT_TRUE(i % 2 == 0 ? mixed.skip() : mixed.next(game)) << text;
      if (i % 2 == 0) continue;
      read += described(game);
      wanted += described(whole[i]);
    }
    EXPECT_EQ(read, wanted) << text;
    // Besides proving that no game is left, this call brings the reader to the end of the input,
    // which the comparison of line() below needs.
    EXPECT_FALSE(mixed.skip()) << text;
    TextSource again(text);
    PgnReader reading(again);
    // The empty body is meant: the loop only drives this reader to its end, to have the end() and
    // line() of one that never skips.
    for (PgnGame game; reading.next(game);) {
    }
    EXPECT_EQ(counting.end(), reading.end()) << text;
    EXPECT_EQ(counting.line(), reading.line()) << text;
    EXPECT_EQ(mixed.line(), reading.line()) << text;
  }
}

TEST(PgnReader, LooksAheadForAQuoteToTheEndOfItsLineOnly) {
  const std::string far(100'000, 'x');
  const auto games =
      read_pgn("[White \"a\" " + far + " b\"]\n[Black \"c\" " + far + "]\n[Round \"d\"]\n*\n");
  ASSERT_EQ(games.size(), 1u);
  // The quote after "a" is kept because a closing one follows on the same line, however far away.
  EXPECT_EQ(games[0].tag("White"), "a\" " + far + " b");
  EXPECT_EQ(games[0].tag("Black"), "");
  EXPECT_EQ(games[0].tag("Round"), "d");
  EXPECT_EQ(games[0].error, "line 2: the tag pair is not closed with ']'");
}

// A game over the bound is given with its tags and the reason; the next line that begins
// with '[' begins the next game, whatever the rest of the long game's line holds.
TEST(PgnReader, RefusesAGameOverOneMiBAndGoesOnAtTheNextGame) {
  const std::size_t limit = PgnReader::game_limit;
  std::string moves;
  while (moves.size() <= limit) moves += "1. e4 e5 2. Nf3 Nc6 ";
  // What follows the long game is meant to mislead: a result and another game on the same line,
  // then a tag with a space before its '[', so that its line does not begin with one. None of it
  // may start a game.
  const std::string after = " 1-0 1. d4 *\n [Event \"not a game\"]\n1. c4 *\n";
  const std::string tags = "[Event \"big\"]\n[White \"W\"]\n";
  // The bound is crossed in five places: among moves, in a comment, in a variation, in a tag value
  // and in bare spaces. In the fourth only the White tag is complete before the bound, which is
  // why White is the tag checked below.
  const std::string cases[] = {
      tags + moves + after,
      tags + "{" + std::string(limit, 'c') + "}" + after,
      tags + "1. e4 (" + moves + after,
      "[White \"W\"]\n[Black \"a\" " + std::string(limit, 'x') + "\" b\"]" + after,
      tags + std::string(limit, ' ') + after,
  };
  for (const std::string& big : cases) {
    const std::string text = big + "\n[Event \"next\"]\n1. d4 *\n";
    for (std::size_t step : {std::size_t{1}, std::size_t{1} << 16}) {
      TextSource source(text, step);
      PgnReader reader(source);
      PgnGame game;
      ASSERT_TRUE(reader.next(game)) << big.substr(0, 40);
      EXPECT_EQ(game.number, 1);
      EXPECT_EQ(game.tag("White"), "W");
      EXPECT_NE(game.error.find(": the game is longer than 1 MiB of text; reading goes on at the "
                                "next line that begins with '['"),
                std::string::npos)
          << game.error;
      // Moves read before the bound was reached are not handed out either, so a cut game cannot
      // pass for a short one.
      EXPECT_TRUE(game.moves.empty() && game.leading_comments().empty() && game.result.empty());
      ASSERT_TRUE(reader.next(game));
      EXPECT_EQ(game.number, 2);
      EXPECT_EQ(game.tag("Event"), "next") << big.substr(0, 40);
      EXPECT_EQ(game.first_line, std::count(big.begin(), big.end(), '\n') + 2);
      EXPECT_EQ(game.error, "");
      EXPECT_FALSE(reader.next(game));
      EXPECT_EQ(reader.end(), PgnReader::End::input);
    }
  }
}

// Up to its last byte, a comment or a move: one byte more is over the bound.
TEST(PgnReader, AGameOfOneMiBIsRead) {
  // Braces, space and '*' add 4 bytes, so the game is exactly game_limit bytes long up to its
  // result. The "c" added further down makes it one byte too long.
  const std::string comment(PgnReader::game_limit - 4, 'c');
  const auto games = read_pgn("{" + comment + "} *\n\n1. d4 *\n");
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].error, "");
  EXPECT_EQ(games[0].leading_comments(), std::vector<std::string>{comment});
  EXPECT_NE(read_pgn("{" + comment + "c} *\n")[0].error, "");

  // Here "1. " and " *" add 5 bytes, which again brings the game exactly to the bound. A single
  // move of that length also has to survive being gathered from reads of 7 bytes.
  const std::string move(PgnReader::game_limit - 5, 'a');
  const std::string at_bound = "1. " + move + " *\n", past_it = "1. " + move + "a *\n";
  for (std::size_t step : {std::size_t{7}, std::size_t{1} << 16}) {
    TextSource whole(at_bound, step), over(past_it, step);
    PgnReader reader(whole), too_long(over);
    PgnGame game;
    ASSERT_TRUE(reader.next(game));
    EXPECT_EQ(game.error, "");
    ASSERT_EQ(game.moves.size(), 1u);
    EXPECT_EQ(game.moves[0].text, move);
    EXPECT_EQ(game.result, "*");
    ASSERT_TRUE(too_long.next(game));
    EXPECT_NE(game.error, "");
  }
}

// A source that gives its text, then fails.
class FailingSource : public ByteSource {
 public:
  explicit FailingSource(std::string_view text) : text_(text) {}
  long read(char* into, std::size_t size) override {
    const long got = text_.read(into, size);
    errno = EIO;
    // The end of the text becomes -1, so this source never reports a normal end of input. errno is
    // set on reads that succeed too; only the negative return marks the failure.
    return got > 0 ? got : -1;
  }

 private:
  TextSource text_;
};

// A Ctrl+Z ends the input there: what follows is not read, not even from the source. A failed
// read ends it as unreadable; the game it cuts short is not given.
TEST(PgnReader, EndsAtACtrlZOrAFailedRead) {
  struct Case {
    std::string text;
    std::vector<std::string> moves;  // of each game, one text
    int line;
  };
  // The last field is the line the reader stands on when it stops, which is the line of the
  // Ctrl+Z; a "\r\n" counts as one line end. A game the mark cuts short is still given, with the
  // moves before it, even out of an open comment.
  const Case cases[] = {
      {"1. e4 *\n\x1A", {"e4"}, 2},
      {"1. e4 *\r\n\x1A\r\n", {"e4"}, 2},
      {"[Event \"a\"]\n1. e4 *\n\x1A\n[Event \"b\"]\n1. d4 *\n", {"e4"}, 3},
      {"1. e4 e5 2. Nf3\x1A Nc6 *\n\n1. d4 *\n", {"e4 e5 Nf3"}, 1},
      {"1. e4 {a comment\x1A} *\n", {"e4"}, 1},
      {"\x1A[Event \"a\"]\n1. e4 *\n", {}, 1},
  };
  for (const Case& c : cases) {
    for (std::size_t step : {1, 3, 4096}) {
      TextSource source(c.text, step);
      PgnReader reader(source);
      std::vector<std::string> moves;
      for (PgnGame game; reader.next(game);) {
        std::string line;
        for (const PgnMove& m : game.moves) line += (line.empty() ? "" : " ") + m.text;
        moves.push_back(line);
      }
      EXPECT_EQ(moves, c.moves) << c.text;
      EXPECT_EQ(reader.end(), PgnReader::End::input) << c.text;
      EXPECT_EQ(reader.line(), c.line) << c.text;
    }
    EXPECT_EQ(skipped_games(c.text), static_cast<int>(c.moves.size())) << c.text;
  }
  // The mark arrives together with the text. If the reader asked the source for more after it, it
  // would get -1 and end as unreadable, so End::input shows that it did not ask.
  FailingSource after_the_mark("1. e4 *\n\x1A");
  PgnReader marked(after_the_mark);
  PgnGame game;
  EXPECT_TRUE(marked.next(game));
  EXPECT_FALSE(marked.next(game));
  EXPECT_EQ(marked.end(), PgnReader::End::input);

  FailingSource failing("1. e4 *\n\n1. d4");
  PgnReader reader(failing);
  EXPECT_TRUE(reader.next(game));
  // "1. d4" has no result yet when the read fails, so more of it might have followed. It is
  // withheld, unlike a game ended by Ctrl+Z.
  EXPECT_FALSE(reader.next(game));
  EXPECT_EQ(reader.end(), PgnReader::End::unreadable);
  EXPECT_EQ(reader.error(), EIO);
}

// Ten games, the sixth holding a NUL byte: it comes with the reason and its tags, and the
// others are read as if it were not there.
TEST(PgnReader, AGameWithANulByteIsGivenWithTheReasonAndTheOthersAreRead) {
  struct Case {
    const char* where;
    std::string tags, moves;  // of game 6
    int line;                 // of the NUL byte
    std::size_t tags_kept;
  };
  const std::string nul(1, '\0');
  const std::string tags = "[Event \"g6\"]\n[White \"W\"]\n[Black \"B\"]\n\n";
  const Case cases[] = {
      {"in a move", tags, "1. e4 e" + nul + "5 *\n", 35, 3},
      {"in a comment", tags, "1. e4 {a [%clk 0:01]\n" + nul + "} e5 *\n", 36, 3},
      {"in a variation", tags, "1. e4 (1. d4\n\n" + nul + "\n) e5 *\n", 37, 3},
      {"in the first tag", "[Event \"g" + nul + "6\"]\n[White \"W\"]\n[Black \"B\"]\n\n",
       "1. e4 e5 *\n", 31, 0},
      {"in the last tag", "[Event \"g6\"]\n[White \"W\"]\n[Black \"B" + nul + "\"]\n\n",
       "1. e4 e5 *\n", 33, 2},
      {"before the tags", nul + tags, "1. e4 e5 *\n", 31, 0},
      {"in the result", tags, "1. e4 e5 1-" + nul + "0\n", 35, 3},
  };
  for (const Case& c : cases) {
    std::string text;
    for (int n = 1; n <= 10; ++n) {
      if (n == 6) {
        text += c.tags + c.moves + "\n";
      } else {
        text += "[Event \"g" + std::to_string(n) + "\"]\n[White \"W\"]\n[Black \"B\"]\n\n";
        text += "1. c4 c5 *\n\n";
      }
    }
    for (std::size_t step : {1, 3, 4096}) {
      TextSource source(text, step);
      PgnReader reader(source);
      std::vector<PgnGame> games;
      for (PgnGame game; reader.next(game);) games.push_back(game);
      EXPECT_EQ(reader.end(), PgnReader::End::input);
      ASSERT_EQ(games.size(), 10u) << c.where;
      for (const PgnGame& g : games) {
        if (g.number == 6) {
          EXPECT_EQ(g.error,
                    "line " + std::to_string(c.line) + ": a NUL byte: the game is not text")
              << c.where;
          EXPECT_EQ(g.tags.size(), c.tags_kept) << c.where;
          // The moves before the NUL byte are dropped as well; only the tags remain to tell the
          // user which game it was.
          EXPECT_TRUE(g.moves.empty() && g.result.empty()) << c.where;
        } else {
          EXPECT_EQ(g.tag("Event"), "g" + std::to_string(g.number)) << c.where;
          EXPECT_EQ(g.error, "") << c.where;
          EXPECT_EQ(move_texts(g), (std::vector<std::string>{"c4", "c5"})) << c.where;
        }
      }
    }
    EXPECT_EQ(skipped_games(text), 10) << c.where;
  }
  // Where no game holds it, the NUL byte is a game of its own.
  for (const std::string& between : {"\n" + nul + "\n", "%" + nul + "\n", " " + nul + nul}) {
    // The byte stands alone on a line, in a '%' line and after spaces. Even the escaped line does
    // not hide it, so three games come out, the middle one only carrying the error.
    const std::string text = "1. e4 *\n" + between + "\n[Event \"x\"]\n1. d4 *\n";
    const auto games = read_pgn(text);
    ASSERT_EQ(games.size(), 3u);
    EXPECT_NE(games[1].error.find(": a NUL byte: the game is not text"), std::string::npos);
    EXPECT_EQ(games[2].tag("Event"), "x");
    EXPECT_EQ(games[2].error, "");
    EXPECT_EQ(skipped_games(text), 3);
  }
}

// Only a line of one whole tag pair ends a comment as a new game, and comments after the last
// game belong to none.
TEST(PgnReader, ACommentMayQuoteATagAndCommentsAfterTheLastGameAreNoGame) {
  // The quoted tag begins its line, but "and more}" follows its ']', so it is not a whole line of
  // one tag pair and the comment goes on to its brace. The move e5 after it must still be found.
  const auto games = read_pgn(
      "[Event \"a\"]\n1. e4 {as the book says:\n[Source \"Informant 12\"] and more} e5 1-0\n"
      "{after the result}\n\n{and more}\n");
  ASSERT_EQ(games.size(), 1u);
  EXPECT_TRUE(games[0].error.empty()) << games[0].error;
  EXPECT_EQ(games[0].moves.size(), 2u);
  TextSource source("[Event \"a\"]\n1. e4 1-0\n{after}\n");
  PgnReader reader(source);
  EXPECT_TRUE(reader.skip());
  EXPECT_FALSE(reader.skip());
  EXPECT_TRUE(read_pgn("{a file of one comment}\n").empty());
}

TEST(PgnQuote, EscapesQuotesAndBackslashes) {
  // A backslash goes before each quote and backslash and the whole is put in quotes: the 8
  // characters here become 13.
  EXPECT_EQ(pgn_quote("a \"b\" \\c"), "\"a \\\"b\\\" \\\\c\"");
}

}  // namespace
}  // namespace boardvue::chxtool

namespace boardvue::chxtool {
namespace {

using namespace boardvue::pgn;

// A game read again from where the reader found it is the same game, with its number and
// lines: the chooser reads a game of a large file that way.
TEST(PgnReader, AGameReadFromItsPlaceIsTheSameGame) {
  // Three games are added to those of the fixture file: one with a NUL byte, one in Latin-1 and a
  // plain last one. The checks at the end find them by counting back from the last game, so their
  // order matters.
  const std::string text =
      "\xEF\xBB\xBF" +
      boardvue::testing::read_file(std::filesystem::path(BOARDVUE_FIXTURES_DIR) / "chxtool" /
                                   "history.pgn") +
      "\n% a comment line\n[Event \"nul\"]\n1. e4 " + std::string(1, '\0') +
      " e5 *\n[Event \"R\xE9ti\"]\n1. Nf3 (1. d4) *\n[Event \"last\"]\n{c} 1. e4 {d} *\n";
  const std::vector<PgnGame> games = read_pgn(text);
  ASSERT_GE(games.size(), 6u);
  for (const PgnGame& g : games) {
    TextSource source(std::string_view(text).substr(static_cast<std::size_t>(g.offset)), 7);
    PgnReader reader(source, {g.offset, g.number, g.first_line});
    PgnGame again;
    ASSERT_TRUE(reader.next(again)) << g.number;
    EXPECT_EQ(again.number, g.number);
    EXPECT_EQ(again.first_line, g.first_line);
    EXPECT_EQ(again.offset, g.offset);
    // The Latin-1 game is read here without its neighbours, so equal tags also show that the
    // encoding is judged from the game's own bytes.
    EXPECT_EQ(again.tags, g.tags) << g.number;
    EXPECT_EQ(again.error, g.error) << g.number;
    EXPECT_EQ(notes_of(again), notes_of(g)) << g.number;
    ASSERT_EQ(again.moves.size(), g.moves.size()) << g.number;
    for (std::size_t i = 0; i < g.moves.size(); ++i) {
      EXPECT_EQ(again.moves[i].text, g.moves[i].text);
      EXPECT_EQ(again.moves[i].line, g.moves[i].line);
      EXPECT_EQ(again.moves[i].comments(), g.moves[i].comments());
    }
  }
  // The offset points at the '[' of the game's first tag, not at the line end left over from the
  // game before.
  EXPECT_EQ(text.compare(static_cast<std::size_t>(games.back().offset), 7, "[Event "), 0);
  EXPECT_NE(games[games.size() - 3].error.find("a NUL byte"), std::string::npos);
  EXPECT_TRUE(games[games.size() - 2].latin1);
}

}  // namespace
}  // namespace boardvue::chxtool
