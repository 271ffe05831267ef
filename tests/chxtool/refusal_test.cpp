// A PGN game the game-file format cannot hold is refused by html and animate as import refuses
// it, and shown up to there with --partial as import writes it.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "tool.h"

namespace boardvue::chxtool::testing {
namespace {

namespace fs = std::filesystem;

// A game that replays, one that stops at a second queen, one refused at its start.
constexpr char games[] =
    "[White \"Ann\"]\n[Black \"Bob\"]\n[Event \"Club\"]\n1. e4 e5 *\n\n"
    "[White \"Cleo\"]\n[Black \"Dan\"]\n[FEN \"r3k3/1P6/8/8/8/8/8/3QK3 w - - 0 1\"]\n"
    "1. Kf2 Kf7 2. bxa8=Q *\n\n"
    "[White \"Eve\"]\n[FEN \"not a fen\"]\n1. e4 *\n";

// What import says of each game it refuses, by the game's number.
std::map<int, std::string> import_reasons(const fs::path& dir) {
  const auto r = chxtool({"import", "g.pgn", "--partial", "-o", "imported"}, dir);
  std::map<int, std::string> reasons;
  std::istringstream lines(r.err);
  static const std::regex refused(R"(g\.pgn: game (\d+) \(.*)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, refused)) reasons[std::stoi(m[1])] = line;
  }
  return reasons;
}

TEST(Refusal, HtmlAndAnimateRefuseAGameTheFormatCannotHoldAsImportDoes) {
  ScratchDir dir;
  dir.write("g.pgn", games);
  const auto said = import_reasons(dir.path());
  ASSERT_EQ(said.size(), 2u) << "games 2 and 3 are refused";
  const std::string in_part = "; written in part to imported/g02.chx";
  ASSERT_EQ(said.at(2).substr(said.at(2).size() - in_part.size()), in_part);
  // Import's words for game 2 without where it wrote it.
  const std::string game_2 = said.at(2).substr(0, said.at(2).size() - in_part.size());
  const struct {
    std::string command, game;
    bool partial;
    std::string err;  // after "chxtool COMMAND: "; empty: none
    bool written;
  } cases[] = {
      {"html", "1", false, "", true},
      {"html", "2", false, game_2, false},
      {"html", "2", true, game_2 + "; written in part to out", true},
      {"html", "3", true, said.at(3), false},
      {"animate", "1", false, "", true},
      {"animate", "2", false, game_2, false},
      {"animate", "2", true, game_2 + "; written in part to out", true},
      {"animate", "3", false, said.at(3), false},
      {"animate", "3", true, said.at(3), false},
  };
  for (const auto& c : cases) {
    const std::string label = c.command + " --game " + c.game + (c.partial ? " --partial" : "");
    fs::remove(dir.path() / "out");
    std::vector<std::string> args = {c.command, "g.pgn", "--game", c.game, "-o", "out"};
    if (c.partial) args.push_back("--partial");
    const auto r = chxtool(args, dir.path());
    EXPECT_EQ(r.status, c.err.empty() ? 0 : 1) << label << "\n" << r.err;
    EXPECT_EQ(r.err, c.err.empty() ? "" : "chxtool " + c.command + ": " + c.err + "\n") << label;
    EXPECT_EQ(fs::exists(dir.path() / "out"), c.written) << label;
  }
}

// What --partial shows is the game file import --partial writes: the GIF of one is the GIF of
// the other, and its last screen says why the game stops, whole.
TEST(Refusal, PartialShowsTheGameFileImportWritesWithItsReasonWhole) {
  ScratchDir dir;
  boardvue::testing::copy_shipped_files(dir.path());
  dir.write("g.pgn", games);
  ASSERT_EQ(import_reasons(dir.path()).size(), 2u);
  const auto from_pgn =
      chxtool({"animate", "g.pgn", "--game", "2", "--partial", "-o", "pgn.gif"}, dir.path());
  const auto from_file = chxtool({"animate", "imported/g02.chx", "-o", "chx.gif"}, dir.path());
  ASSERT_EQ(from_file.status, 0) << from_file.err;
  EXPECT_EQ(from_pgn.status, 1);
  EXPECT_TRUE(dir.read("pgn.gif") == dir.read("chx.gif")) << "the GIFs differ";
  // Standard output is named as such.
  const auto piped = boardvue::testing::run_command(
      {"/bin/sh", "-c", "exec \"$0\" html g.pgn --game 2 --partial -o - >/dev/null", CHXTOOL_EXE},
      "", dir.path());
  EXPECT_EQ(piped.status, 1);
  EXPECT_NE(piped.err.find("; written in part to standard output\n"), std::string::npos)
      << piped.err;

  fs::copy_file(dir.path() / "imported" / "g02.chx", dir.path() / "g02.chx");
  const int last = boardvue::testing::steps_to_the_end(dir.read("g02.chx")) - 1;
  const auto shown =
      boardvue::testing::run_boardvue({"g02.chx"}, std::string(static_cast<std::size_t>(last), 'd'),
                                      dir.path(), {{"BOARDVUE_SNAPSHOT", "shot"}});
  ASSERT_EQ(shown.status, 0) << shown.err;
  char name[32];
  std::snprintf(name, sizeof name, "shot-%04d.txt", last + 1);
  const std::string screen = dir.read(name);
  for (const char* line :
       {"* Stops before 2.", "* bxa8=Q: a game", "file cannot hold", "* a second queen"}) {
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
  }
}

// A PGN game's page is titled by the game, as the game file's title line (and list) says,
// then the file it is from.
TEST(Refusal, APgnGamesPageIsTitledByTheGame) {
  ScratchDir dir;
  dir.write("g.pgn", games);
  dir.write("bare.pgn", "1. d4 d5 *\n");
  const struct {
    std::vector<std::string> args;
    std::string title;
  } cases[] = {
      {{"g.pgn"}, "Ann - Bob (g.pgn)"},
      {{"g.pgn", "--game", "2", "--partial"}, "Cleo - Dan (g.pgn, game 2)"},
      {{"bare.pgn"}, "bare.pgn"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"html", "-o", "page.html", "--force"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    chxtool(args, dir.path());
    const std::string page = dir.read("page.html");
    EXPECT_NE(page.find("<title>" + c.title + "</title>"), std::string::npos)
        << c.title << "\n"
        << page.substr(0, 300);
  }
  // The title is list's, which import writes as the game file's title line.
  EXPECT_NE(chxtool({"list", "g.pgn"}, dir.path()).out.find("2\tCleo - Dan\t"), std::string::npos);
}

// A game file that cannot be read is reported with the system's reason.
TEST(Refusal, AFileThatCannotBeReadIsReportedWithTheReason) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "folder.chx");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"render", "missing.chx", "-o", "x.png"},
       "missing.chx: cannot read the file: No such file or directory\n"},
      {{"animate", "missing.chx", "-o", "x.gif"},
       "missing.chx: cannot read the file: No such file or directory\n"},
      {{"render", "folder.chx", "-o", "x.png"},
       "folder.chx: cannot read the file: Is a directory\n"},
  };
  for (const auto& c : cases) {
    const auto r = chxtool(c.args, dir.path());
    EXPECT_EQ(r.status, 1) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[0];
  }
}

}  // namespace
}  // namespace boardvue::chxtool::testing
