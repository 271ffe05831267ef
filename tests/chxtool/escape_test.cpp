// Names, tags and move words that would harm a terminal or break a parser: a file name may
// hold any byte but '/' and NUL, a PGN tag or move word any byte at all.
#include "chxtool/escape.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tool.h"

namespace boardvue::chxtool::testing {
namespace {

using boardvue::testing::run_command;

struct Shown {
  std::string text, on_terminal, in_a_row;
};

const Shown shown_cases[] = {
    {"opera.chx", "opera.chx", "opera.chx"},
    {"Z\xc3\xbcrich \xe2\x80\x94 \xf0\x9f\x98\x80 \xc2\xa0",
     "Z\xc3\xbcrich \xe2\x80\x94 \xf0\x9f\x98\x80 \xc2\xa0",
     "Z\xc3\xbcrich \xe2\x80\x94 \xf0\x9f\x98\x80 \xc2\xa0"},
    {"a\tb\nc\rd", "a\\tb\\nc\\rd", "a\\tb\\nc\\rd"},
    {"dos\\name", "dos\\\\name", "dos\\\\name"},  // so that an escape reads back as one
    {"\x1b"
     "c\x1b[2J",
     "\\033c\\033[2J",
     "\x1b"
     "c\x1b[2J"},  // reset, clear screen
    {"\x01\x07\x1f\x7f", "\\001\\007\\037\\177", "\x01\x07\x1f\x7f"},
    {std::string("nul\0!", 5), "nul\\000!", std::string("nul\0!", 5)},
    {"\xc2\x9b"
     "2J",
     "\\xc2\\x9b2J",
     "\xc2\x9b"
     "2J"},  // the 8-bit CSI, well-formed UTF-8
    {"\xff\x80x", "\\xff\\x80x", "\xff\x80x"},
    {"\xc0\xaf", "\\xc0\\xaf", "\xc0\xaf"},                            // an overlong '/'
    {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\xed\xa0\x80"},               // a surrogate
    {"\xfc\x84\x80\x80", "\\xfc\\x84\\x80\\x80", "\xfc\x84\x80\x80"},  // no lead byte
    {"cut \xe2\x80", "cut \\xe2\\x80", "cut \xe2\x80"},
};

TEST(Escape, ATerminalSeesEveryControlAndBrokenByteAsAnEscapeAndARowKeepsItsFields) {
  for (const Shown& c : shown_cases) {
    EXPECT_EQ(terminal_text(c.text), c.on_terminal) << c.on_terminal;
    EXPECT_EQ(tab_field(c.text), c.in_a_row) << c.on_terminal;
  }
}

// Each character of a string as its code in hex, separated by blanks: what a JSON parser
// reads is compared without a second JSON writer.
const char json_reader[] = R"(
import json, sys
for line in sys.stdin.buffer.read().decode("utf-8").splitlines():
    row = json.loads(line)
    codes = lambda s: " ".join("%x" % ord(c) for c in s)
    print(codes(row["file"]) + "|" + codes(row.get("reason", "")))
)";

std::string codes(const std::string& ascii) {
  std::string out;
  for (const char c : ascii) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%s%x", out.empty() ? "" : " ", c);
    out += hex;
  }
  return out;
}

// A name's bytes, and the characters its JSON string must stand for: the well-formed ones
// as they are, each other byte as the character Latin-1 gives it.
struct JsonCase {
  std::string name;
  std::string characters;
};

const JsonCase json_cases[] = {
    {"plain", codes("plain")},
    {"quote\"back\\slash", codes("quote\"back\\slash")},
    {"tab\tnew\nline\r", codes("tab\tnew\nline\r")},
    {"esc\x1b"
     "c\x7f",
     "65 73 63 1b 63 7f"},
    {"\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80", "e9 74 e9 20 1f600"},
    {"\xc2\x9b"
     "csi",
     "9b 63 73 69"},
    {"\xff\xfe", "ff fe"},
    {"\x80lone", "80 6c 6f 6e 65"},
    {"\xc0\xaf", "c0 af"},
    {"\xed\xa0\x80", "ed a0 80"},
    {"\xf4\x90\x80\x80", "f4 90 80 80"},
    {"\xfc\x84\x80\x80", "fc 84 80 80"},
    {"cut\xe2\x80", "63 75 74 e2 80"},
};

TEST(Escape, ListJsonIsValidOnHostileNamesAndMoveWordsAndReadsBackAsLatin1ForBrokenBytes) {
  ScratchDir dir;
  std::vector<std::string> args = {"list", "--json"};
  std::string expected;
  for (const JsonCase& c : json_cases) {
    dir.write(c.name + ".chx", "1. e4\n");
    args.push_back(c.name + ".chx");
    expected += c.characters + " " + codes(".chx") + "|\n";
  }
  // A move word keeps its bytes in the reason a game cannot be written.
  dir.write("moves.pgn",
            "[White \"a\"]\n\n1. e4 Z\x1b"
            "c\x07 *\n");
  args.push_back("moves.pgn");
  expected += codes("moves.pgn") + "|" +
              codes(
                  "1... Z\x1b"
                  "c\x07: not a move") +
              "\n";
  const auto r = chxtool(args, dir.path());
  ASSERT_EQ(r.status, 1) << r.err;
  const auto parsed = run_command({"/usr/bin/python3", "-c", json_reader}, r.out, dir.path());
  ASSERT_EQ(parsed.status, 0) << parsed.err << r.out;
  EXPECT_EQ(parsed.out, expected) << r.out;
}

TEST(Escape, ATabSeparatedRowKeepsItsFiveFieldsWhateverItsName) {
  ScratchDir dir;
  std::vector<std::string> args = {"list"};
  std::string expected;
  for (const char* name : {"a\tb.chx", "two\nlines.chx", "back\\slash.chx", "cr\r.chx"}) {
    dir.write(name, "1. e4\n");
    args.push_back(name);
    expected += tab_field(name) + "\t\t1\tno\tok\n";
  }
  const auto r = chxtool(args, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "a\\tb.chx\t\t1\tno\tok\ntwo\\nlines.chx\t\t1\tno\tok\n"
            "back\\\\slash.chx\t\t1\tno\tok\ncr\\r.chx\t\t1\tno\tok\n");
}

// The byte that is neither printable ASCII nor a line end, with where it is; "" for none.
std::string first_harmful(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != '\n' && (c < 0x20 || c > 0x7e)) {
      return "byte " + std::to_string(c) + " at " + std::to_string(i);
    }
  }
  return "";
}

class OnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write(game, "1. e4 e5\n2. Nd4\n");
    dir.write(archive,
              "[White \"W\x1b"
              "c\"]\n[SetUp \"1\"]\n[FEN \"4k3/1P6/8/8/8/8/8/3QK3 w - - 0 1\"]\n"
              "\n1. b8=Q+ *\n\n[White \"x\"]\n\n1. e4 Z\x1b"
              "c *\n\n[White \"y\"]\n\n1. d4 *\n");
  }
  ScratchDir dir;
  const std::string game =
      "g\x1b"
      "c\xff.chx";                                      // an ESC c resets a terminal
  const std::string archive = "t\x1b]0;owned\x07.pgn";  // and this sets its title
};

TEST_F(OnTerminal, ListCheckImportAndExportShowNoByteThatATerminalActsOn) {
  const std::string out = on_terminal(
      "\"$0\" list \"$1\" \"$2\"; \"$0\" check \"$1\"; \"$0\" import \"$2\" -o out; "
      "\"$0\" import \"$2\" -o out; \"$0\" export \"$1\" -o pgn; \"$0\" export \"$1\" -o pgn",
      {game, archive}, dir.path());
  EXPECT_EQ(first_harmful(out), "") << out;
  const std::string shown_game = "g\\033c\\xff.chx";
  const std::string shown_archive = "t\\033]0;owned\\007.pgn";
  for (const std::string& line : std::vector<std::string>{
           shown_game + "                    2  no     error 41 at line 2\n",
           "2               x - ?             1  no     1... Z\\033c: not a move\n",
           shown_game + ":2: error 41: no knight can jump to the square\n",
           shown_archive +
               ": game 1 (W\\033c - ?): 1. b8=Q+: a game file cannot hold a second queen\n",
           shown_archive + ": game 2 (x - ?): 1... Z\\033c: not a move\n",
           "pgn/" + shown_game.substr(0, shown_game.size() - 4) + ".pgn"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\nnot in:\n" << out;
  }
}

// So do the pictures' and pages' messages, and the options' and lists' own.
TEST_F(OnTerminal, RenderAnimateHtmlAndUsageShowNoByteThatATerminalActsOn) {
  dir.write(
      "taken\x1b"
      "c.png",
      "x");
  const std::string out = on_terminal(
      "\"$0\" render \"$1\" -o \"$2\"; \"$0\" animate \"$1\" -o \"$2\"; "
      "\"$0\" html \"$1\" -o \"$2\"; \"$0\" list --bogus\"$2\"; \"$0\" check --from \"$2\"x",
      {game,
       "taken\x1b"
       "c.png"},
      dir.path());
  EXPECT_EQ(first_harmful(out), "") << out;
  for (const std::string& line :
       std::vector<std::string>{"chxtool render: taken\\033c.png exists (--force replaces it)\n",
                                "chxtool animate: taken\\033c.png exists (--force replaces it)\n",
                                "chxtool html: taken\\033c.png exists (--force replaces it)\n",
                                "chxtool list: unknown option --bogustaken\\033c.png",
                                "chxtool check: cannot read the list taken\\033c.pngx"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\nnot in:\n" << out;
  }
}

// A pipe is read by a program, which wants the name as it is.
TEST_F(OnTerminal, ElsewhereTheNamesStayAsTheyAre) {
  const auto r = chxtool({"check", game}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(game + ":2: error 41:"), std::string::npos) << r.out;
  const auto imported = chxtool({"import", archive, "-o", "out"}, dir.path());
  EXPECT_NE(imported.err.find(archive + ": game 1 (W\x1b"
                                        "c - ?)"),
            std::string::npos)
      << imported.err;
}

}  // namespace
}  // namespace boardvue::chxtool::testing
