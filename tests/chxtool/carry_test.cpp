// Round trips that keep what the panel cannot show: every tag and comment of a PGN game
// through a game file and back, and a game file's lines and title through PGN and back.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "chxtool/import.h"
#include "chxtool/replay.h"
#include "pgn/pgn.h"
#include "tool.h"

namespace boardvue::chxtool::testing {

using namespace boardvue::pgn;
namespace {

namespace fs = std::filesystem;

std::vector<std::string> all_comments(const PgnGame& g) {
  std::vector<std::string> out;
  for (const std::string& c : g.leading_comments()) out.push_back(one_blank(c));
  for (const PgnMove& m : g.moves) {
    for (const std::string& c : m.comments()) out.push_back(one_blank(c));
  }
  return out;
}

// What export works out for itself rather than carries.
bool computed(const std::string& tag) {
  return tag == "Result" || tag == "SetUp" || tag == "FEN";
}

void expect_same_tags_and_comments(const PgnGame& source, const PgnGame& back,
                                   const std::string& where) {
  for (const auto& [name, value] : source.tags) {
    if (!computed(name)) {
      EXPECT_EQ(back.tag(name), value) << where << ": tag " << name;
    }
  }
  if (!source.tag("FEN").empty()) {
    EXPECT_EQ(back.tag("FEN"), source.tag("FEN")) << where;
  }
  EXPECT_EQ(all_comments(back), all_comments(source)) << where;
  EXPECT_EQ(back.moves.size(), source.moves.size()) << where;
}

// Imports the PGN, exports every game file written and compares each game with its source;
// the number of games compared.
int round_trip(const fs::path& pgn) {
  ScratchDir dir;
  const auto imported = chxtool({"import", pgn.string(), "-o", "games"}, dir.path());
  EXPECT_NE(imported.status, 2) << imported.err;
  const std::vector<PgnGame> source = read_pgn(boardvue::testing::read_file(pgn));
  std::map<std::string, std::size_t> by_name;
  const int count = static_cast<int>(source.size());
  for (int n = 1; n <= count; ++n) by_name[game_file_base(pgn.string(), n, count)] = n - 1;
  std::ostringstream list;
  for (const auto& game : files_in(dir.path() / "games")) list << game.string() << "\n";
  dir.write("list", list.str());
  const auto exported = chxtool({"export", "--from", "list", "-o", "back"}, dir.path());
  EXPECT_EQ(exported.status, 0) << exported.err;
  int compared = 0;
  for (const auto& file : files_in(dir.path() / "back")) {
    const std::vector<PgnGame> back = read_pgn(boardvue::testing::read_file(file));
    const auto at = by_name.find(file.stem().string());
    if (back.size() != 1 || at == by_name.end()) {
      ADD_FAILURE() << file << ": not one game of " << pgn;
      continue;
    }
    expect_same_tags_and_comments(source[at->second], back[0], file.string());
    ++compared;
  }
  return compared;
}

TEST(CarriedRoundTrip, PgnToGameFileAndBackKeepsEveryTagAndComment) {
  int compared = 0;
  for (const char* name :
       {"history.pgn", "openings.pgn", "constructed.pgn", "annotated/charles-xii.pgn",
        "annotated/the-pin.pgn", "annotated/greek-gift.pgn", "annotated/checkmates.pgn"}) {
    compared += round_trip(fixture(name));
  }
  EXPECT_GE(compared, 55);
}

// pgn-extract's 2,014 opening lines, and the annotated studies of a chess program's lessons
// when scripts/deps could fetch them: over three thousand real games.
TEST(CarriedRoundTrip, RealArchivesKeepEveryTagAndComment) {
  const fs::path eco = "/usr/share/pgn-extract/eco.pgn";
  if (!fs::exists(eco)) GTEST_SKIP() << eco << " is missing (scripts/deps installs it)";
  int compared = round_trip(eco);
  EXPECT_GE(compared, 2000);
  const char* cache = std::getenv("HOME");
  const fs::path studies = fs::path(cache ? cache : "/") / ".cache/boardvue/annotated";
  if (!fs::is_directory(studies)) {
    std::cout << studies << " is missing: only eco.pgn was tried (scripts/deps fetches them)\n";
    return;
  }
  for (const auto& file : files_in(studies)) compared += round_trip(file);
  EXPECT_GE(compared, 3000);
}

// Export writes the carried movetext after the move it follows (a mark glued to it), the
// game's own result token, and the Result tag as it stands.
TEST(CarriedRoundTrip, ExportPutsTheCarriedMovetextInItsPlace) {
  struct Case {
    const char* records;
    const char* movetext;  // what export writes after the tags
  };
  const Case cases[] = {
      {">;@0 {lead}\n>;@1! $2 {after White [%clk 0:01:00]}\n>;@2 (1... c5 (1... e6))\n>;=*\n",
       "{lead} 1. e4! $2 {after White [%clk 0:01:00]} 1... e5 (1... c5 (1... e6))\n2. Nf3 Nc6 *"},
      {">;@4 {end}\n>;=1-0\n", "1. e4 e5 2. Nf3 Nc6 {end} 1-0"},
      // A record past the last move, as an edited file may hold, is left out.
      {">;@3 {third}\n>;@9999999 {nowhere}\n>;=\n", "1. e4 e5 2. Nf3 {third} 2... Nc6 *"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("g.chx", std::string("1. e4 e5\n2. Nf3 Nc6\n>;[Event \"x\"]\n>;[Result \"1-0\"]\n") +
                           c.records + ">x\n");
    const auto r = chxtool({"export", "g.chx"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string("[Event \"x\"]\n[Result \"1-0\"]\n\n") + c.movetext + "\n")
        << c.records;
  }
  // Where the replay stops, the game ends there: its result is *, whatever the file carried.
  ScratchDir dir;
  dir.write("g.chx", "1. e4 e5\n2. Nf9 Nc6\n>;[Result \"1-0\"]\n>;@1 {one}\n>;=1-0\n>x\n");
  const auto r = chxtool({"export", "g.chx"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("[Result \"*\"]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1. e4 {one} 1... e5\n{the replay stops here"), std::string::npos) << r.out;
}

// A comment that opens the file, before the first game's tags, comes back there.
TEST(CarriedRoundTrip, AFilesOpeningCommentComesBackBeforeTheTags) {
  ScratchDir dir;
  dir.write("eco.pgn", "{ The ECO codes,\nby many hands }\n\n[ECO \"A00\"]\n\n1. b4 *\n");
  ASSERT_EQ(chxtool({"import", "eco.pgn"}, dir.path()).status, 0);
  EXPECT_EQ(dir.read("eco.chx").find("\n*"), std::string::npos) << "not shown in the panel";
  const auto r = chxtool({"export", "eco.chx"}, dir.path());
  EXPECT_EQ(r.out, "{ The ECO codes, by many hands }\n[ECO \"A00\"]\n[Result \"*\"]\n\n1. b4 *\n");
}

// What export writes reads back as the same game: a comment quoting a tag never has it begin
// a line, wherever the words wrap, and a null move of the game's own at its end stays.
TEST(CarriedRoundTrip, WhatExportWritesImportsAsTheSameGame) {
  std::vector<std::string> games;
  for (int pad = 40; pad < 72; ++pad) {
    games.push_back("[Event \"q" + std::to_string(pad) + "\"]\n\n1. e4 {" + std::string(pad, 'a') +
                    " as the book says: [Source \"Informant 12\"] " + std::string(70, 'm') +
                    " [%clk 0:01:00]} 1... e5 *\n");
  }
  games.push_back("[Event \"pass\"]\n\n1. e4 e5 2. Nf3 -- {Black passes} (2... Nc6) *\n");
  games.push_back("[Event \"White passes\"]\n\n1. e4 e5 2. -- {White passes} 1-0\n");
  for (const std::string& game : games) {
    ScratchDir dir;
    dir.write("g.pgn", game);
    ASSERT_EQ(chxtool({"import", "g.pgn"}, dir.path()).status, 0) << game;
    const auto once = chxtool({"export", "g.chx"}, dir.path());
    ASSERT_EQ(once.status, 0) << once.err;
    dir.write("back.pgn", once.out);
    const auto again = chxtool({"import", "back.pgn", "-o", "again"}, dir.path());
    EXPECT_EQ(again.status, 0) << once.out << again.err;
    const auto twice = chxtool({"export", "again/back.chx"}, dir.path());
    EXPECT_EQ(twice.out, once.out);
    EXPECT_EQ(one_blank(once.out.substr(once.out.find("\n\n"))),
              one_blank(game.substr(game.find("\n\n"))));
  }
}

// A file that carries more than export reads says so, and is not taken as exported whole.
TEST(CarriedRoundTrip, MoreCarriedThanIsReadIsReported) {
  ScratchDir dir;
  std::string text = "1. e4 e5\n";
  for (int i = 0; i < 30'000; ++i)
    text += ">;[T" + std::to_string(i) + " \"" + std::string(60, 'x') + "\"]\n";
  dir.write("big.chx", text + ">;=*\n>t\n");
  const auto r = chxtool({"export", "big.chx"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("big.chx: it carries more than 2 MiB in >; lines, and the rest is left out"),
            std::string::npos)
      << r.err;
}

// Game files written by earlier imports keep exporting everything they carry.
TEST(CarriedRoundTrip, FilesOfEarlierImportsExportAsBefore) {
  int compared = 0;
  for (const auto& file : files_in(fixture("legacy"))) {
    if (file.extension() != ".chx") continue;
    const auto exported = chxtool({"export", file.string()}, file.parent_path());
    EXPECT_EQ(exported.status, 0) << exported.err;
    fs::path pgn = file;
    EXPECT_EQ(exported.out, boardvue::testing::read_file(pgn.replace_extension(".pgn"))) << file;
    ++compared;
  }
  EXPECT_EQ(compared, 3);
}

// Export, then import what it wrote: the loader reads the same game lines and title.
TEST(CarriedRoundTrip, GameFileToPgnAndBackGivesTheSameLinesAndTitle) {
  const fs::path games = BOARDVUE_GAMES_DIR;
  for (const std::string& name : boardvue::testing::sample_games()) {
    ScratchDir dir;
    const auto exported = chxtool({"export", (games / name).string(), "-o", "."}, dir.path());
    ASSERT_EQ(exported.status, 0) << name << ": " << exported.err;
    const std::string stem = fs::path(name).stem().string();
    const auto imported = chxtool({"import", stem + ".pgn", "-o", "back"}, dir.path());
    ASSERT_EQ(imported.status, 0) << name << ": " << imported.err;
    const Replay original = replay_game_file((games / name).string());
    const Replay back = replay_game_file((dir.path() / "back" / (stem + ".chx")).string());
    EXPECT_EQ(back.lines.title, original.lines.title) << name;
    ASSERT_EQ(back.game_lines.size(), original.game_lines.size()) << name;
    for (std::size_t i = 0; i < original.game_lines.size(); ++i) {
      EXPECT_EQ(game_line_text(back, i), game_line_text(original, i)) << name << " line " << i;
    }
  }
}

// The carried lines are title lines the loader reads and drops: every screen of the replay
// stays what it was without them.
TEST(CarriedRoundTrip, CarriedLinesChangeNothingOnTheScreen) {
  const std::string plain = ">The title\n* First\n1. e4 e5\n* After\n2. Nf3 Nc6\n3. Bb5 a6\n";
  const std::string carrying =
      ">;[Event \"Somewhere\"]\n* First\n>;{First, and more}\n1. e4 e5\n* After\n"
      ">;{After " +
      std::string(60, 'x') +
      "}\n>;+continued\n2. Nf3 Nc6\n3. Bb5 a6\n"
      ">;[Site \"Here\"]\n>The title\n";
  const std::string keys(12, 'd');
  std::vector<std::string> screens[2];
  for (int k = 0; k < 2; ++k) {
    ScratchDir dir;
    dir.write("game.chx", k == 0 ? plain : carrying);
    const auto r = boardvue::testing::run_boardvue({"game.chx"}, keys, dir.path(),
                                                   {{"BOARDVUE_SNAPSHOT", "shot"}});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& f : files_in(dir.path())) {
      if (f.filename().string().rfind("shot-", 0) == 0) {
        screens[k].push_back(boardvue::testing::read_file(f));
      }
    }
  }
  ASSERT_GE(screens[0].size(), 12u);
  EXPECT_TRUE(screens[0] == screens[1]);
}

// A FEN's castling rights keep a game out only when the replay could not play its moves.
TEST(CarriedRoundTrip, AGameFromAFenWithCastlingRightsIsWrittenAndKeepsTheRights) {
  ScratchDir dir;
  const std::string fen = "r3k2r/pppq1ppp/8/8/8/8/PPPQ1PPP/R3K2R w KQkq - 0 1";
  dir.write("castle.pgn", "[FEN \"" + fen + "\"]\n[SetUp \"1\"]\n1. O-O O-O-O 2. Rfe1 Rhe8 *\n");
  const auto imported = chxtool({"import", "castle.pgn", "-o", "games"}, dir.path());
  ASSERT_EQ(imported.status, 0) << imported.err;
  const auto exported = chxtool({"export", "games/castle.chx"}, dir.path());
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::vector<PgnGame> back = read_pgn(exported.out);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].tag("FEN"), fen);
  std::vector<std::string> moves;
  for (const PgnMove& m : back[0].moves) moves.push_back(m.text);
  EXPECT_EQ(moves, (std::vector<std::string>{"O-O", "O-O-O", "Rfe1", "Rhe8"}));
}

// A position with Black to move and no move yet: the game file says so with White's king
// standing still, so that export starts from the same position (found by the fuzzer).
TEST(CarriedRoundTrip, APositionWithBlackToMoveAndNoMoveComesBack) {
  ScratchDir dir;
  const std::string fen = "r1b2rk1/ppqn1ppB/4p3/2pnP3/1p1P4/5N2/PP1N1PPP/R2Q1RK1 b - - 0 12";
  dir.write("black.pgn", "[FEN \"" + fen + "\"]\n[SetUp \"1\"]\n{Black to move} *\n");
  const auto imported = chxtool({"import", "black.pgn", "-o", "games"}, dir.path());
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_NE(dir.read("games/black.chx").find("\n12. K\n"), std::string::npos);
  const auto exported = chxtool({"export", "games/black.chx"}, dir.path());
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::vector<PgnGame> back = read_pgn(exported.out);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].tag("FEN"), fen);
  EXPECT_TRUE(back[0].moves.empty());
  EXPECT_EQ(back[0].leading_comments(), std::vector<std::string>{"Black to move"});
}

}  // namespace
}  // namespace boardvue::chxtool::testing
