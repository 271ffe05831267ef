#include <gtest/gtest.h>

#include "chxtool/pgn.h"

namespace boardvue::chxtool {
namespace {

std::vector<std::string> move_texts(const PgnGame& g) {
  std::vector<std::string> out;
  for (const PgnMove& m : g.moves) out.push_back(m.text);
  return out;
}

TEST(PgnReader, ReadsTagsMovesAndResultOfEachGame) {
  const auto games = read_pgn(
      "\xEF\xBB\xBF[Event \"A \\\"quoted\\\" name\"]\n[White \"Morphy, Paul\"]\n\n"
      "1. e4 e5 2. Nf3 1-0\n\n"
      "[Event \"Second\"]\n1. d4 *\n");
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].number, 1);
  EXPECT_EQ(games[0].tag("Event"), "A \"quoted\" name");
  EXPECT_EQ(games[0].tag("White"), "Morphy, Paul");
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
  EXPECT_EQ(move_texts(games[0]), (std::vector<std::string>{"e4", "e5!?", "Nf3", "Nc6", "Bb5", "a6",
                                                            "exd6", "O-O", "0-0"}));
  EXPECT_EQ(games[0].leading_comments,
            (std::vector<std::string>{"Before the first move", "to the end of the line"}));
  EXPECT_EQ(games[0].result, "1/2-1/2");
}

TEST(PgnReader, AGameWithoutResultEndsAtTheNextTags) {
  const auto games = read_pgn("[Event \"x\"]\n1. e4 e5\n[Event \"y\"]\n1. d4\n");
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].result, "");
  EXPECT_EQ(move_texts(games[0]).size(), 2u);
  EXPECT_EQ(move_texts(games[1]), std::vector<std::string>{"d4"});
  EXPECT_TRUE(read_pgn("  \n\n").empty());
}

TEST(PgnReader, TakesAnUnescapedQuoteAsPartOfTheValue) {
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

TEST(PgnQuote, EscapesQuotesAndBackslashes) {
  EXPECT_EQ(pgn_quote("a \"b\" \\c"), "\"a \\\"b\\\" \\\\c\"");
}

}  // namespace
}  // namespace boardvue::chxtool
