
/*
 * Runs the chxtool program's list command in a scratch directory and compares its exit status and
 * output with exact text. One table of small game files feeds both the fixture, which writes them
 * to disk, and the expected lines, so a new row is tested without further code. A two-game PGN
 * archive covers input where one file gives several lines. The tests go through the output forms
 * in turn: tabbed lines, JSON lines and the aligned table on a terminal, then bad arguments and
 * unreadable files.
 */
#include <gtest/gtest.h>

#include <map>

#include "tool.h"

namespace boardvue::chxtool::testing {
namespace {

// A game file, and the tab-separated line list prints for it after its name. A setup block
// the loader refuses places nothing: the replay does not start from it.
struct Case {
  const char* file;
  const char* game_file;
  const char* fields;
};

const Case files[] = {
    {"good.chx", ">Open game\n1. e4 e5\n2. Nf3\n", "Open game\t3\tno\tok"},
    {"knight.chx", "1. e4 e5\n* no knight gets there\n2. Nd4\n", "\t2\tno\terror 41 at line 3"},
    {"setup.chx", ">Ending\n$\nWKe1\nWPb2\nBKe8\n$\n1. b4 Kd7\n", "Ending\t2\tyes\tok"},
    {"badrec.chx", "$\nWKe1\nXQd8\n$\n1. Ke2\n", "\t0\tno\terror 81 at line 3"},
};

// The second game starts with a white queen on d1, so promoting on b8 would make two. It is
// refused at its first move and lists 0 half-moves.
const char archive[] =
    "[White \"Anna\"]\n[Black \"Ben\"]\n[Date \"1990.01.01\"]\n\n1. e4 e5 2. Nf3 *\n\n"
    "[White \"Cleo\"]\n[Black \"Dan\"]\n[SetUp \"1\"]\n[FEN \"4k3/1P6/8/8/8/8/8/3QK3 w - - 0 1\"]\n"
    "\n1. b8=Q+ *\n";

class List : public ::testing::Test {
 protected:
  // gtest builds a new fixture and calls this before each test, so files that a test adds itself
  // belong to that test's own directory object.
  void SetUp() override {
    for (const Case& c : files) dir.write(c.file, c.game_file);
    dir.write("games.pgn", archive);
  }
  ScratchDir dir;
};

std::string expected_lines() {
  std::string expected;
  for (const Case& c : files) expected += std::string(c.file) + "\t" + c.fields + "\n";
  return expected;
}

TEST_F(List, OneTabbedLinePerFileWithWhereTheReplayStops) {
  std::vector<std::string> args = {"list"};
  for (const Case& c : files) args.push_back(c.file);
  const auto r = chxtool(args, dir.path());
  // Two of the four files fail to replay, and one failure is enough for status 1, though a line is
  // still printed for each file.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, expected_lines());
}

TEST_F(List, AFolderListsItsGameFilesInNameOrder) {
  std::filesystem::create_directory(dir.path() / "sub");
  // b is written before a, so creation order would give the wrong result. notes.txt holds a
  // playable move and must still be left out, since its extension is not that of a game file.
  dir.write("sub/b.chx", "1. d4\n");
  dir.write("sub/a.chx", "1. e4\n");
  dir.write("sub/notes.txt", "1. e4\n");
  const auto r = chxtool({"list", "sub"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "sub/a.chx\t\t1\tno\tok\nsub/b.chx\t\t1\tno\tok\n");
}

TEST_F(List, APgnFileListsItsGamesAsImportWouldWriteThem) {
  // Each line begins with the game's number in the archive in place of a file name.
  const auto r = chxtool({"list", "games.pgn"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "1\tAnna - Ben, 1990\t3\tno\tok\n"
            "2\tCleo - Dan\t0\tyes\t1. b8=Q+: a game file cannot hold a second queen\n");
}

// A game that holds a NUL byte is listed with the reason, as any game that cannot be written.
TEST_F(List, APgnGameThatIsNotTextIsListedWithTheReason) {
  dir.write("nul.pgn", std::string(archive) + "\n[White \"Eve\"]\n1. d4 " + std::string(1, '\0') +
                           " d5 *\n\n[White \"Fay\"]\n1. c4 *\n");
  const auto r = chxtool({"list", "nul.pgn"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "1\tAnna - Ben, 1990\t3\tno\tok\n"
            "2\tCleo - Dan\t0\tyes\t1. b8=Q+: a game file cannot hold a second queen\n"
            "3\tEve - ?\t0\tno\tline 15: a NUL byte: the game is not text\n"
            "4\tFay - ?\t1\tno\tok\n");
}

// A flat JSON object: each field's value as written, strings unquoted.
std::map<std::string, std::string> parse_object(const std::string& line) {
  std::map<std::string, std::string> fields;
  // Starts past the opening brace, which is checked separately below.
  std::size_t i = 1;
  const auto read_string = [&] {
    std::string s;
    for (++i; line.at(i) != '"'; ++i) s += line[i] == '\\' ? line.at(++i) : line[i];
    ++i;
    return s;
  };
  EXPECT_EQ(line.front(), '{');
  while (i < line.size() && line[i] != '}') {
    const std::string key = read_string();
    EXPECT_EQ(line.at(i++), ':');
    if (line[i] == '"') {
      fields[key] = read_string();
    } else {
      // A number or boolean has no quotes, so it runs up to the next comma or closing brace.
      const std::size_t end = line.find_first_of(",}", i);
      fields[key] = line.substr(i, end - i);
      i = end;
    }
    if (line[i] == ',') ++i;
  }
  // The closing brace must be the last character, so trailing text fails the test.
  EXPECT_EQ(line.substr(i), "}");
  return fields;
}

TEST_F(List, JsonLinesReadBack) {
  dir.write("quote.chx", ">\"Q\" \\ R\n1. e4\n");
  const auto r =
      chxtool({"list", "--json", "knight.chx", "setup.chx", "quote.chx", "games.pgn"}, dir.path());
  EXPECT_EQ(r.status, 1);
  std::vector<std::map<std::string, std::string>> rows;
  std::size_t start = 0;
  // Only text ended by a newline becomes a row.
  for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
    rows.push_back(parse_object(r.out.substr(start, end - start)));
  }
  using Fields = std::map<std::string, std::string>;
  // Three game files give a row each and the archive gives two. ASSERT stops the test here on a
  // wrong count, before rows[4] is indexed.
  ASSERT_EQ(rows.size(), 5u);
  // Whole maps are compared, so a surplus key fails as well as a missing one: error and line must
  // not appear in a row that is ok.
  EXPECT_EQ(rows[0], (Fields{{"file", "knight.chx"},
                             {"title", ""},
                             {"half_moves", "2"},
                             {"setup", "false"},
                             {"ok", "false"},
                             {"error", "41"},
                             {"line", "3"}}));
  EXPECT_EQ(rows[1], (Fields{{"file", "setup.chx"},
                             {"title", "Ending"},
                             {"half_moves", "2"},
                             {"setup", "true"},
                             {"ok", "true"}}));
  // Quotes and a backslash in the title must survive escaping and reading back.
  EXPECT_EQ(rows[2].at("title"), "\"Q\" \\ R");
  EXPECT_EQ(rows[4], (Fields{{"file", "games.pgn"},
                             {"game", "2"},
                             {"title", "Cleo - Dan"},
                             {"half_moves", "0"},
                             {"setup", "true"},
                             {"ok", "false"},
                             {"reason", "1. b8=Q+: a game file cannot hold a second queen"}}));
}

TEST_F(List, ATerminalSeesAnAlignedTable) {
  EXPECT_EQ(
      on_terminal("\"$0\" \"$@\"", {"list", "good.chx", "knight.chx", "setup.chx"}, dir.path()),
      "NAME        TITLE      HALF-MOVES  SETUP  STATUS\n"
      "good.chx    Open game           3  no     ok\n"
      "knight.chx                      2  no     error 41 at line 3\n"
      "setup.chx   Ending              2  yes    ok\n");
}

TEST_F(List, BadArgumentsAreUsageErrors) {
  // The first list names its type so that the compiler can deduce the element type for the other
  // two. The cases are no file at all, and two options that list does not take.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"list"},
                                               {"list", "--ply", "3", "good.chx"},
                                               {"list", "-o", "x"}}) {
    const auto r = chxtool(args, dir.path());
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_NE(r.err.find("(see chxtool list --help)"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(List, AFileThatCannotBeReadIsNamed) {
  const auto r = chxtool({"list", "missing.chx", "missing.pgn"}, dir.path());
  EXPECT_EQ(r.status, 1);
  // A missing game file still gets its line in the output, while a missing archive gets no line
  // and is named on standard error.
  EXPECT_EQ(r.out, "missing.chx\t\t0\tno\tcannot read the file\n");
  EXPECT_NE(r.err.find("missing.pgn: No such file or directory"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace boardvue::chxtool::testing
