/*
 * Drives chxtool's export, import, check and render commands through their command lines and
 * checks the exit status, standard output, standard error and the files left behind. Each case
 * sets up its inputs in a scratch folder and runs the tool there, so the relative paths in the
 * expected messages hold. Status 0 means the work was done, 1 that an input, a game or an output
 * failed, and 2 that the command line itself was wrong. Many messages are compared in full, so a
 * changed wording or count in the tool has to be changed here too. The drawings of render are held
 * against the snapshots that boardvue takes of the same game.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tool.h"

namespace boardvue::chxtool::testing {
namespace {

using boardvue::testing::read_png;

// The title is taken apart at its dash and year: Tal becomes White, Botvinnik Black, and 1960 a
// date with unknown month and day. Tags with no source get a question mark, and 0-0 comes out as
// O-O. The movetext wraps between words below 80 columns: the first line is 79 characters long,
// and Ne7 would bring it to 83, so it moves down even though this parts it from its move number.
TEST(Export, WritesTheSevenTagRosterAndTheMovesAsSan) {
  ScratchDir dir;
  dir.write("tal.chx",
            ">Tal - Botvinnik, 1960\n* First game\n1. e4 e6\n2. d4 d5\n* French\n3. Nc3 Bb4\n"
            "4. e5 c5\n5. a3 Bxc3+\n6. bxc3 Ne7\n7. Qg4 0-0\n8. Bd3 Nbc6\n9. Bxh7+ Kxh7\n"
            "10. Qh5+ Kg8\n11. Nf3 Qa5\n12. Ng5 Qxc3+\n13. Bd2 Qxa1+\n14. Ke2 Qxh1\n");
  const auto r = chxtool({"export", "tal.chx"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "[Event \"?\"]\n[Site \"?\"]\n[Date \"1960.??.??\"]\n[Round \"?\"]\n"
            "[White \"Tal\"]\n[Black \"Botvinnik\"]\n[Result \"*\"]\n\n"
            "{First game} 1. e4 e6 2. d4 d5 {French} 3. Nc3 Bb4 4. e5 c5 5. a3 Bxc3+ 6. bxc3\n"
            "Ne7 7. Qg4 O-O 8. Bd3 Nbc6 9. Bxh7+ Kxh7 10. Qh5+ Kg8 11. Nf3 Qa5 12. Ng5 Qxc3+\n"
            "13. Bd2 Qxa1+ 14. Ke2 Qxh1 *\n");
}

// A lone K as White's move means that White's king stands still, so the game really begins with
// Black's Kd7. Export turns that into a FEN with b to move at move 40 and starts the movetext with
// 40... instead of writing a move for White. The title has no dash between two players, so it goes
// whole into Event, and its year still fills the Date. The 1-0 after the last move gives both the
// Result tag and the closing token.
TEST(Export, AGameThatBlackBeginsGetsItsPositionAndResult) {
  ScratchDir dir;
  dir.write("study.chx",
            ">Reti study 1921\n$\nWKe1\nWPe2\nBKe8\n$\n40. K Kd7\n* Black first\n41. e4 Kc6\n"
            "42. Kd2 1-0\n");
  const auto r = chxtool({"export", "study.chx"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "[Event \"Reti study 1921\"]\n[Site \"?\"]\n[Date \"1921.??.??\"]\n[Round \"?\"]\n"
            "[White \"?\"]\n[Black \"?\"]\n[Result \"1-0\"]\n[SetUp \"1\"]\n"
            "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n\n"
            "40... Kd7 {Black first} 41. e4 Kc6 42. Kd2 1-0\n");
}

// The loader keeps 148 move lines; what lies beyond them is not read, and its last line must
// not come out as a comment either.
TEST(Export, AFileLongerThanTheLoaderKeepsGivesNoStrayComment) {
  ScratchDir dir;
  std::string game = ">Knights out and back\n";
  for (int n = 1; n <= 400; ++n)
    game += std::to_string(n) + (n % 2 ? ". Nf3 Nf6\n" : ". Ng1 Ng8\n");
  dir.write("long.chx", game);
  const auto r = chxtool({"export", "long.chx"}, dir.path());
  // The input holds no comment line, so a brace anywhere in the output could only come from text
  // beyond the limit or from a note about a stopped replay.
  EXPECT_EQ(r.out.find('{'), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("148. Ng1 Ng8 *\n"), std::string::npos) << r.out;
  // 400 move lines less the 148 kept leave 252 lost; the title line is not counted.
  const std::string lost =
      "long.chx: warning: the file holds more lines than the replay reads: "
      "252 lines are lost\n";
  EXPECT_NE(r.err.find(lost), std::string::npos) << r.err;
  // Check gives the same warning, but on standard output as part of its answer, and still calls
  // the file ok. The 148 lines kept, two half-moves each, make the 296.
  const auto checked = chxtool({"check", "long.chx"}, dir.path());
  EXPECT_EQ(checked.out, lost + "long.chx: ok, 296 half-moves\n");
}

// A setup that import would refuse is not exported either, and no result is made up for it.
TEST(Export, RefusesASetupNoGameCanStartFrom) {
  // The three setups have no king at all, two white kings, and two kings side by side. In the
  // last, White is to move while Black's king on e2 is attacked by the king on e1, a position no
  // legal move can lead to.
  const struct {
    const char* records;
    const char* why;
  } cases[] = {
      {"", "each side needs exactly one king"},
      {"WKe1\nWKe2\nBKe8\n", "each side needs exactly one king"},
      {"WKe1\nBKe2\n", "the side not to move is in check"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("setup.chx", std::string("$\n") + c.records + "$\n");
    const auto r = chxtool({"export", "setup.chx"}, dir.path());
    EXPECT_EQ(r.status, 1) << c.records;
    // Nothing at all may reach standard output, not even the tags, or a redirected export would
    // leave a PGN that looks like a game.
    EXPECT_EQ(r.out, "") << c.records;
    EXPECT_NE(r.err.find(std::string("setup.chx: the setup cannot start a game: ") + c.why),
              std::string::npos)
        << r.err;
  }
}

// Two different ends are told apart: a move the replay itself cannot make, and one it makes
// although the rules of chess forbid it. In both the PGN is still written up to the last good
// move, with the reason as a comment and * as its result, while the status is 1 and the summary
// does not count the file as exported.
TEST(Export, StopsWhereTheReplayStopsAndSaysWhy) {
  struct Case {
    const char* game_file;
    const char* moves;
    const char* report;
  };
  // In the first game neither white knight can reach d4 in one jump, so the replay stops with its
  // own error. In the second the bishop on b4 pins the knight on d2 to the king on e1; the replay
  // plays Nb3 all the same, and export has to find the fault. The blank that ends each moves
  // string stands for the newline that ends the file.
  const Case cases[] = {
      {"1. e4 e5\n2. Nd4 Nc6\n",
       "1. e4 e5 {the replay stops here with error 41: no knight can jump to the square} * ",
       "game.chx:2: error 41: no knight can jump to the square\n"
       "1 file: 0 exported, 1 not exported whole\n"},
      {"1. d4 e6\n2. Nd2 Bb4\n3. Nb3 Nf6\n",
       "1. d4 e6 2. Nd2 Bb4 {the replay goes on with White's Nd2-b3, which is not legal: a "
       "pinned piece moved} * ",
       "game.chx:3: White's Nd2-b3 is not legal: a pinned piece moved\n"
       "1 file: 0 exported, 1 not exported whole\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("game.chx", c.game_file);
    const auto r = chxtool({"export", "game.chx", "-o", "."}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.report);
    std::string pgn = dir.read("game.pgn");
    EXPECT_NE(pgn.find("[Result \"*\"]"), std::string::npos) << pgn;
    // The long comment is wrapped over several lines, so line ends become blanks before the
    // search; otherwise the expected text would have to know where each line breaks.
    std::replace(pgn.begin(), pgn.end(), '\n', ' ');
    EXPECT_NE(pgn.find(c.moves), std::string::npos) << pgn;
    // A game cut short must still be well-formed PGN: the file reads back as a single game with no
    // complaints.
    std::string complaints;
    EXPECT_EQ(long_algebraic(dir.path() / "game.pgn", &complaints).size(), 1u);
    EXPECT_EQ(complaints, "");
  }
}

// A file that holds the game (its tags and moves; the title may be an older import's) is
// already there: kept, or with --force replaced under its own name, keeping its mode.
TEST(ImportAndExport, AGameAlreadyThereIsKeptUnlessForced) {
  ScratchDir dir;
  dir.write("one.pgn", "[White \"A\"]\n[Black \"B\"]\n1. e4 e5 *\n");
  // Differs from what import writes today in two ways, the title and the absence of the >;=*
  // result line, and must still be recognised as the same game.
  const std::string older = "1. e4 e5\n>;[White \"A\"]\n>;[Black \"B\"]\n>An older title\n";
  dir.write("out/ONE.CHX", older);
  namespace fs = std::filesystem;
  // A narrow mode set beforehand, so that the check after --force can tell a kept mode from the
  // one a new file would get.
  fs::permissions(dir.path() / "out" / "ONE.CHX", fs::perms::owner_read | fs::perms::owner_write);
  // The game would be named one.chx, but ONE.CHX is found for it: names are matched without regard
  // to case. Finding the game there is a success, status 0, with nothing written.
  const auto kept = chxtool({"import", "one.pgn", "-o", "out"}, dir.path());
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(kept.out, "out/ONE.CHX: already there\n");
  EXPECT_EQ(kept.err, "1 game: 0 written, 1 already there, 0 refused\n");
  EXPECT_EQ(dir.read("out/ONE.CHX"), older);
  const auto forced = chxtool({"import", "one.pgn", "-o", "out", "--force"}, dir.path());
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(forced.out, "out/ONE.CHX: 2 half-moves\n");
  EXPECT_EQ(forced.err, "1 game: 1 written, 0 already there, 0 refused\n");
  // The replacement has today's form, with the result line and the title made from the two player
  // tags, yet it stays under the upper-case name.
  EXPECT_EQ(dir.read("out/ONE.CHX"), "1. e4 e5\n>;[White \"A\"]\n>;[Black \"B\"]\n>;=*\n>A - B\n");
  EXPECT_EQ(fs::status(dir.path() / "out" / "ONE.CHX").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  // One file in the folder shows that no one.chx was put beside ONE.CHX.
  EXPECT_EQ(files_in(dir.path() / "out").size(), 1u);

  // Export treats an existing output more strictly than import does: the second run ends with
  // status 1, though it would write the same game, and only --force lets the third succeed.
  EXPECT_EQ(chxtool({"export", "out/ONE.CHX", "-o", "pgn"}, dir.path()).status, 0);
  EXPECT_EQ(chxtool({"export", "out/ONE.CHX", "-o", "pgn"}, dir.path()).status, 1);
  EXPECT_EQ(chxtool({"export", "out/ONE.CHX", "-o", "pgn", "--force"}, dir.path()).status, 0);
}

// What holds another game, or is no game file of ours, is never replaced, --force or not: the
// game takes the next free number of its stem.
TEST(Import, AFileOfAnotherGameAtItsNameSendsTheGameOn) {
  // Each file here fails to be the imported game in its own way: it is no game file, has another
  // Black player, has another second half-move, contains a move that cannot be played, or is empty
  // although the game has moves. The first also takes the name in upper case, which blocks one.chx
  // just as well.
  const struct {
    const char* name;
    std::string content;
    const char* why;
  } cases[] = {
      {"out/ONE.CHX", "not a game file\n", "foreign"},
      {"out/one.chx", "1. e4 e5\n>;[White \"A\"]\n>;[Black \"C\"]\n>A - C\n", "other tags"},
      {"out/one.chx", "1. e4 e6\n>;[White \"A\"]\n>;[Black \"B\"]\n>A - B\n", "other moves"},
      {"out/one.chx", "1. e4 e5\n2. Nd4\n>;[White \"A\"]\n>;[Black \"B\"]\n>A - B\n", "stops"},
      {"out/one.chx", "", "empty"},
  };
  for (const auto& c : cases) {
    for (const bool force : {false, true}) {
      ScratchDir dir;
      dir.write("one.pgn", "[White \"A\"]\n[Black \"B\"]\n1. e4 e5 *\n");
      dir.write(c.name, c.content);
      std::vector<std::string> args = {"import", "one.pgn", "-o", "out"};
      if (force) args.push_back("--force");
      const auto r = chxtool(args, dir.path());
      EXPECT_EQ(r.status, 0) << c.why << r.err;
      // The plain stem counts as the first name, so the next one tried is numbered 02.
      EXPECT_EQ(r.out, "out/one02.chx: 2 half-moves\n") << c.why;
      EXPECT_EQ(dir.read(c.name), c.content) << c.why;
      EXPECT_EQ(dir.read("out/one02.chx"),
                "1. e4 e5\n>;[White \"A\"]\n>;[Black \"B\"]\n>;=*\n>A - B\n");
      // Imported again, it finds itself where it went.
      const auto again = chxtool(args, dir.path());
      // The second run passes over the foreign file again and stops at one02.chx, which holds the
      // game. Without that search each import would add another copy, one03.chx and so on.
      EXPECT_EQ(again.out,
                force ? "out/one02.chx: 2 half-moves\n" : "out/one02.chx: already there\n")
          << c.why;
      EXPECT_EQ(files_in(dir.path() / "out").size(), 2u) << c.why;
    }
  }
}

// A game of nothing gives a game file of its result alone, which is that game all the same;
// so is the empty file an earlier import wrote for it.
TEST(Import, AnEmptyGameFileIsFoundAlreadyThere) {
  ScratchDir dir;
  dir.write("none.pgn", "*\n");
  EXPECT_EQ(chxtool({"import", "none.pgn"}, dir.path()).out, "none.chx: 0 half-moves\n");
  // With no moves and no player tags, what remains is the result line and an empty title line.
  EXPECT_EQ(dir.read("none.chx"), ">;=*\n>\n");
  dir.write("none.chx", "");
  const auto again = chxtool({"import", "none.pgn"}, dir.path());
  EXPECT_EQ(again.out, "none.chx: already there\n");
  // These are none.pgn and none.chx; a none02.chx here would mean that the empty file was taken
  // for another game.
  EXPECT_EQ(files_in(dir.path()).size(), 2u);
}

// Archives whose names begin alike go into one folder, each game under a free number of the
// stem; imported again, they find their games there and write nothing.
TEST(Import, ArchivesWhoseNamesBeginAlikeShareAFolderAndComeBackAlreadyThere) {
  // A stem is shortened so that stem and number together fit in seven characters. With two digits
  // five letters remain, and both lichess_a and lichess_b become liche. The second archive finds
  // 01 to 03 held by other games and goes on with 04 and 05.
  ScratchDir dir;
  dir.write("lichess_a.pgn",
            "[White \"A1\"]\n1. e4 *\n\n[White \"A2\"]\n1. d4 *\n\n[White \"A3\"]\n1. c4 *\n");
  dir.write("lichess_b.pgn", "[White \"B1\"]\n1. Nf3 *\n\n[White \"B2\"]\n1. g3 *\n");
  const auto a = chxtool({"import", "lichess_a.pgn", "-o", "out"}, dir.path());
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out,
            "out/liche01.chx: 1 half-moves\nout/liche02.chx: 1 half-moves\n"
            "out/liche03.chx: 1 half-moves\n");
  const auto b = chxtool({"import", "lichess_b.pgn", "-o", "out"}, dir.path());
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, "out/liche04.chx: 1 half-moves\nout/liche05.chx: 1 half-moves\n");
  EXPECT_EQ(b.err, "2 games: 2 written, 0 already there, 0 refused\n");
  // The contents are checked as well as the names, since a wrong number could put a game over one
  // of the first archive's. The missing Black player shows as a question mark in the title but
  // gets no tag of its own.
  EXPECT_EQ(dir.read("out/liche04.chx"), "1. Nf3\n>;[White \"B1\"]\n>;=*\n>B1 - ?\n");
  EXPECT_EQ(dir.read("out/liche05.chx"), "1. g3\n>;[White \"B2\"]\n>;=*\n>B2 - ?\n");

  // Set back, so that a file written again would show it.
  namespace fs = std::filesystem;
  const auto files = files_in(dir.path() / "out");
  ASSERT_EQ(files.size(), 5u);
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24);
  std::vector<std::string> bytes;
  for (const auto& f : files) {
    fs::last_write_time(f, past);
    bytes.push_back(boardvue::testing::read_file(f));
  }
  const auto a_again = chxtool({"import", "lichess_a.pgn", "-o", "out"}, dir.path());
  EXPECT_EQ(a_again.status, 0) << a_again.err;
  EXPECT_EQ(a_again.out,
            "out/liche01.chx: already there\nout/liche02.chx: already there\n"
            "out/liche03.chx: already there\n");
  EXPECT_EQ(a_again.err, "3 games: 0 written, 3 already there, 0 refused\n");
  const auto b_again = chxtool({"import", "lichess_b.pgn", "-o", "out"}, dir.path());
  EXPECT_EQ(b_again.status, 0) << b_again.err;
  EXPECT_EQ(b_again.out, "out/liche04.chx: already there\nout/liche05.chx: already there\n");
  EXPECT_EQ(b_again.err, "2 games: 0 written, 2 already there, 0 refused\n");
  // The lists have to agree before the loop below, which pairs files with their saved bytes by
  // index. The time shows a file rewritten with the same content, which the bytes alone would not.
  ASSERT_EQ(files_in(dir.path() / "out"), files);
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(fs::last_write_time(files[i]), past) << files[i];
    EXPECT_EQ(boardvue::testing::read_file(files[i]), bytes[i]) << files[i];
  }
}

// Two inputs of one name would write one output: an error naming both, --force or not.
TEST(Export, TwoInputsOfOneNameAreAnErrorNamingBoth) {
  // The folders and the case of the names differ, but both outputs come down to out/x.pgn. --force
  // allows replacing what an earlier run left, not one input of this run overwriting another.
  ScratchDir dir;
  dir.write("a/x.chx", "1. e4 e5\n");
  dir.write("b/X.chx", "1. d4 d5\n");
  const auto r = chxtool({"export", "a/x.chx", "b/X.chx", "-o", "out", "--force"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("a/x.chx and b/X.chx would both be written to out/x.pgn"), std::string::npos)
      << r.err;
  // The first input keeps the output; the second is the one refused.
  EXPECT_NE(dir.read("out/x.pgn").find("1. e4 e5"), std::string::npos);
}

// Paths are used as given: a backslash in a folder's name is part of the name, for the check
// of what exists, the write and the replay that verifies it alike.
TEST(ImportAndExport, APathIsUsedAsGiven) {
  // On Linux a backslash is an ordinary character, so a\b is one folder and a/b is another. Were
  // it turned into a slash anywhere, the import would look at, or write beside, the game already
  // kept in a/b.
  ScratchDir dir;
  dir.write("one.pgn", "[White \"A\"]\n[Black \"B\"]\n1. e4 e5 *\n");
  dir.write("a/b/one.chx", ">Kept\n1. d4 d5\n");
  const auto r = chxtool({"import", "one.pgn", "-o", "a\\b"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("a/b/one.chx"), ">Kept\n1. d4 d5\n");
  EXPECT_EQ(dir.read("a\\b/one.chx"), "1. e4 e5\n>;[White \"A\"]\n>;[Black \"B\"]\n>;=*\n>A - B\n");
  const auto checked = chxtool({"check", "a\\b/one.chx", "a/b/one.chx"}, dir.path());
  EXPECT_EQ(checked.out, "a\\b/one.chx: ok, 2 half-moves\na/b/one.chx: ok, 2 half-moves\n");
}

// More names than a command line holds come from a list or from standard input.
TEST(Check, TakesTheNamesFromAListOrStandardInput) {
  ScratchDir dir;
  dir.write("a.chx", "1. e4 e5\n");
  dir.write("b.chx", "1. d4 d5\n2. c4 c6\n");
  // The list has a CRLF line end and an empty line; neither may become part of a name or a name by
  // itself.
  dir.write("list.txt", "a.chx\r\n\nb.chx\n");
  const std::string both = "a.chx: ok, 2 half-moves\nb.chx: ok, 4 half-moves\n";
  EXPECT_EQ(chxtool({"check", "--from", "list.txt"}, dir.path()).out, both);
  // This calls run_command directly because the names have to be fed to standard input, which the
  // lone - argument selects.
  const auto piped =
      boardvue::testing::run_command({CHXTOOL_EXE, "check", "-"}, "a.chx\nb.chx\n", dir.path());
  EXPECT_EQ(piped.out, both);
  const auto missing = chxtool({"check", "--from", "none.txt"}, dir.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot read the list none.txt"), std::string::npos) << missing.err;
}

// Three outcomes from one archive: a playable game, a promotion to a queen while White still has
// the one on d1, and a pawn move that is illegal from the starting position. A refused game does
// not stop the run, but it makes the status 1.
TEST(Import, WritesTheGamesItCanAndReportsTheOthers) {
  ScratchDir dir;
  dir.write("mixed.pgn",
            "[White \"Good\"]\n1. e4 *\n\n"
            "[White \"Queens\"]\n[FEN \"4k3/1P6/8/8/8/8/8/3QK3 w - - 0 1\"]\n1. b8=Q *\n\n"
            "[White \"Bad\"]\n1. e5 *\n");
  const auto r = chxtool({"import", "mixed.pgn"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "mixed01.chx: 1 half-moves\n");
  EXPECT_EQ(r.err,
            "mixed.pgn: game 2 (Queens - ?): 1. b8=Q: a game file cannot hold a second queen\n"
            "mixed.pgn: game 3 (Bad - ?): 1. e5: illegal move\n"
            "3 games: 1 written, 0 already there, 2 refused\n");
  // No file takes the refused game's number.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "mixed02.chx"));
}

// A dry run reads, composes and replays each game as import does and touches no folder: it
// says what import would write, under the games' own names, and refuses what import refuses.
TEST(Import, ADryRunSaysWhatWouldBeWrittenAndWritesNothing) {
  ScratchDir dir;
  dir.write("mixed.pgn",
            "[White \"Good\"]\n1. e4 e5 2. Nf3 *\n\n"
            "[White \"Queens\"]\n[FEN \"4k3/1P6/8/8/8/8/8/3QK3 w - - 0 1\"]\n1. b8=Q *\n\n"
            "[White \"Bad\"]\n1. e5 *\n\n"
            "[White \"Black first\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n40... Kd7 *\n");
  // Refused games keep their numbers, so without --partial the names jump from mixed01 to mixed04.
  // With --partial, games 2 and 3 are named too, with the moves before the faulty one, here none;
  // they still count as refused and the status stays 1. The folder given by -o does not appear in
  // the names, and it must not be created.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{"import", "mixed.pgn", "--dry-run", "-o", "never"},
       1,
       "mixed01.chx: 3 half-moves\nmixed04.chx: 1 half-moves\n",
       "mixed.pgn: game 2 (Queens - ?): 1. b8=Q: a game file cannot hold a second queen\n"
       "mixed.pgn: game 3 (Bad - ?): 1. e5: illegal move\n"
       "4 games: 2 would be written, 2 refused\n"},
      {{"import", "mixed.pgn", "--dry-run", "--partial", "--as", "q"},
       1,
       "q01.chx: 3 half-moves\nq02.chx: 0 half-moves\nq03.chx: 0 half-moves\n"
       "q04.chx: 1 half-moves\n",
       "mixed.pgn: game 2 (Queens - ?): 1. b8=Q: a game file cannot hold a second queen; would "
       "be written in part to q02.chx\n"
       "mixed.pgn: game 3 (Bad - ?): 1. e5: illegal move; would be written in part to q03.chx\n"
       "4 games: 2 would be written, 2 refused\n"},
  };
  for (const auto& c : cases) {
    const auto r = chxtool(c.args, dir.path());
    EXPECT_EQ(r.status, c.status) << c.args.back();
    EXPECT_EQ(r.out, c.out) << c.args.back();
    EXPECT_EQ(r.err, c.err) << c.args.back();
  }
  EXPECT_EQ(files_in(dir.path()).size(), 1u);  // mixed.pgn alone
  // What a dry run says is written is what import writes.
  EXPECT_EQ(chxtool({"import", "mixed.pgn"}, dir.path()).out, cases[0].out);
  // Only standard output is compared, as the summary of a real import is worded differently. The
  // stem q keeps these names clear of the files that the import just before has written to the
  // same folder.
  EXPECT_EQ(chxtool({"import", "mixed.pgn", "--partial", "--as", "q"}, dir.path()).out,
            cases[1].out);
}

// render draws what boardvue's headless display shows after the same steps.
// Inputs and outputs that cannot be used end in a message naming the file and the reason, and
// status 1; none ends in a crash.
TEST(CommandLine, UnusableInputsAndOutputsAreReportedWithTheReason) {
  ScratchDir dir;
  dir.write("opera.chx",
            boardvue::testing::read_file(std::filesystem::path(BOARDVUE_GAMES_DIR) / "opera.chx"));
  std::filesystem::create_directory(dir.path() / "folder");
  // A link that points to itself, so that resolving it fails with the system's error for too many
  // links.
  std::filesystem::create_symlink("loop", dir.path() / "loop");
  dir.write("linked/x", "");
  // The output name is a link to the source game. Writing through it would destroy opera.chx,
  // which is what the checks after the loop look for.
  std::filesystem::create_symlink(dir.path() / "opera.chx", dir.path() / "linked" / "opera.pgn");
  // Longer than the 255 bytes that common Linux file systems allow for one name.
  const std::string long_name(300, 'd');
  const std::string tool = CHXTOOL_EXE;
  // The shell is there for what an argument list cannot express: redirection to /dev/full, where
  // each write fails as if the disk were full, and a piped import. That import needs a temporary
  // copy of its input, so a TMPDIR that does not exist must be reported by name. For
  // /proc/self/mem the message is matched only up to the colon, leaving the system's reason open.
  const struct {
    std::vector<std::string> argv;
    std::string said;
  } cases[] = {
      {{tool, "import", "folder"}, "cannot read folder: Is a directory"},
      {{tool, "import", "/proc/self/mem"}, "cannot read /proc/self/mem: "},
      {{"/bin/sh", "-c", "exec '" + tool + "' export opera.chx >/dev/full"},
       "cannot write standard output: No space left on device"},
      {{"/bin/sh", "-c", "exec '" + tool + "' check opera.chx >/dev/full"},
       "cannot write standard output: No space left on device"},
      {{tool, "export", "opera.chx", "-o", long_name}, long_name + ": File name too long"},
      {{tool, "export", "opera.chx", "-o", "loop"}, "loop: Too many levels of symbolic links"},
      {{"/bin/sh", "-c", "echo '1. e4 *' | TMPDIR=/nonexistent '" + tool + "' import -"},
       "cannot read -: cannot make a temporary copy in /nonexistent: No such file or directory"},
  };
  for (const auto& c : cases) {
    const auto r = boardvue::testing::run_command(c.argv, "", dir.path());
    EXPECT_EQ(r.status, 1) << c.argv.back() << "\n" << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.argv.back() << "\n" << r.err;
  }
  // A symlink in the output folder is replaced by the new file, never written through.
  const auto r = boardvue::testing::run_command(
      {tool, "export", "opera.chx", "-o", "linked", "--force"}, "", dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // The link itself has given way to a regular file, and its former target still has the bytes of
  // the sample game.
  EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "linked" / "opera.pgn"));
  EXPECT_EQ(dir.read("opera.chx"),
            boardvue::testing::read_file(std::filesystem::path(BOARDVUE_GAMES_DIR) / "opera.chx"));
  // The failed imports must not leave a game file behind, not even an empty one.
  for (const auto& file : files_in(dir.path())) {
    EXPECT_TRUE(file.extension() != ".chx" || file.filename() == "opera.chx") << file;
  }
}

// A game that holds a NUL byte is refused with the reason, by name; the games around it are
// written, from a file or a pipe.
TEST(Import, AGameThatIsNotTextIsRefusedAndTheOthersWritten) {
  ScratchDir dir;
  dir.write("nul.pgn", "[White \"A\"]\n1. e4 *\n\n[White \"B\"]\n[Black \"Bb\"]\n1. d4 " +
                           std::string(1, '\0') + " *\n\n[White \"C\"]\n1. c4 *\n");
  const std::string tool = CHXTOOL_EXE;
  const struct {
    std::vector<std::string> argv;
    int written;
    std::string err;
  } cases[] = {
      {{tool, "import", "nul.pgn", "-o", "file"},
       2,
       "nul.pgn: game 2 (B - Bb): line 6: a NUL byte: the game is not text\n"
       "3 games: 2 written, 0 already there, 1 refused\n"},
      {{"/bin/sh", "-c", "cat nul.pgn | '" + tool + "' import - -o pipe"},
       2,
       "-: game 2 (B - Bb): line 6: a NUL byte: the game is not text\n"
       "3 games: 2 written, 0 already there, 1 refused\n"},
      {{"/bin/sh", "-c", "head -c 3000000 /dev/zero | '" + tool + "' import - -o zeros"},
       0,
       "-: game 1 (? - ?): line 1: a NUL byte: the game is not text\n"
       "1 game: 0 written, 0 already there, 1 refused\n"},
  };
  for (const auto& c : cases) {
    const auto r = boardvue::testing::run_command(c.argv, "", dir.path());
    EXPECT_EQ(r.status, 1) << c.argv.back();
    // Each written game gives one line on standard output, so the newlines count them.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), c.written) << r.out;
    EXPECT_EQ(r.err, c.err) << c.argv.back();
  }
  EXPECT_EQ(files_in(dir.path() / "file").size(), 2u);
}

// Standard input from a pipe is counted before its first game is named, as a file is, through
// a copy that leaves nothing behind.
TEST(Import, ReadsAPipeAsItReadsAFile) {
  ScratchDir dir;
  std::string games;
  // The 120 games are identical and each must still get its own file: a game is not taken as
  // already there because its twin was written earlier in the same run. Going past 99 makes the
  // numbers three digits wide, and the first name, game001, can only be right if the whole input
  // was counted before it.
  for (int i = 0; i < 120; ++i) games += "[White \"W\"]\n1. e4 e5 *\n\n";
  dir.write("games.pgn", games);
  // TMPDIR points at this folder, so a forgotten temporary copy would be found here at the end.
  std::filesystem::create_directory(dir.path() / "tmp");
  const auto r = boardvue::testing::run_command(
      {"/bin/sh", "-c",
       "cat games.pgn | TMPDIR=tmp '" + std::string(CHXTOOL_EXE) + "' import - -o out"},
      "", dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "120 games: 120 written, 0 already there, 0 refused\n");
  const auto written = files_in(dir.path() / "out");
  ASSERT_EQ(written.size(), 120u);
  EXPECT_EQ(written.front().filename(), "game001.chx");
  EXPECT_EQ(written.back().filename(), "game120.chx");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "tmp"));
}

// --as names the games after a stem of one's own, by the same rule: the numbers may cut it,
// and a name that holds another game sends a game on.
TEST(Import, AsNamesTheGamesByTheSameRule) {
  // The seven letters of ecology are allowed as a stem, but a two-digit number leaves room for
  // five, giving ecolo, the stem of the first archive. Its games hold 01 and 02, so these go to 03
  // and 04.
  ScratchDir dir;
  dir.write("ecolo.pgn", "[White \"A\"]\n1. e4 *\n\n[White \"B\"]\n1. d4 *\n");
  dir.write("ecology.pgn", "[White \"C\"]\n1. c4 *\n\n[White \"D\"]\n1. f4 *\n");
  EXPECT_EQ(chxtool({"import", "ecolo.pgn", "-o", "out"}, dir.path()).status, 0);
  const auto cut = chxtool({"import", "ecology.pgn", "-o", "out", "--as", "ecology"}, dir.path());
  EXPECT_EQ(cut.status, 0) << cut.err;
  EXPECT_EQ(cut.out, "out/ecolo03.chx: 1 half-moves\nout/ecolo04.chx: 1 half-moves\n");
  // Its own stem cuts to the same names: the games are found there.
  const auto own = chxtool({"import", "ecology.pgn", "-o", "out"}, dir.path());
  EXPECT_EQ(own.out, "out/ecolo03.chx: already there\nout/ecolo04.chx: already there\n");
  // The stem is put in lower case. The same two games already lie in the folder as ecolo03 and
  // ecolo04, but only names of the given stem are searched, so they are written again.
  const auto beside = chxtool({"import", "ecology.pgn", "-o", "out", "--as", "EcL"}, dir.path());
  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_EQ(beside.out, "out/ecl01.chx: 1 half-moves\nout/ecl02.chx: 1 half-moves\n");
  EXPECT_EQ(dir.read("out/ecolo01.chx"), "1. e4\n>;[White \"A\"]\n>;=*\n>A - ?\n");
  EXPECT_EQ(dir.read("out/ecolo03.chx"), "1. c4\n>;[White \"C\"]\n>;=*\n>C - ?\n");
  EXPECT_EQ(dir.read("out/ecl01.chx"), "1. c4\n>;[White \"C\"]\n>;=*\n>C - ?\n");
  EXPECT_EQ(files_in(dir.path() / "out").size(), 6u);
  // A single game's stem is its name: taken, the game goes on with the stem and 02.
  dir.write("one.pgn", "[White \"E\"]\n1. e4 e5 *\n");
  // The name ecl01.chx holds another game, so 02 is added to the whole stem, which just fills the
  // seven characters.
  EXPECT_EQ(chxtool({"import", "one.pgn", "-o", "out", "--as", "ecl01"}, dir.path()).out,
            "out/ecl0102.chx: 2 half-moves\n");
}

TEST(Render, DrawsTheReplayScreenAfterTheHalfMoves) {
  ScratchDir dir;
  dir.write("game.chx", ">Render\n1. e4 e5\n2. Nf3 Nc6\n");
  // Five forward keys give six snapshots: 0001 is the start, 0002 the step onto the first line,
  // and then one follows for each half-move. Half-move n therefore appears in snapshot n + 2, so
  // --ply 3 matches 0005, and without --ply the end of the game matches 0006.
  const auto shown = boardvue::testing::run_boardvue({"game.chx"}, "ddddd", dir.path(),
                                                     {{"BOARDVUE_SNAPSHOT", "shot"}});
  ASSERT_EQ(shown.status, 0);
  struct Case {
    std::vector<std::string> ply;
    const char* snapshot;  // boardvue's screen after the begin line and the half-moves
  };
  const Case cases[] = {
      {{"--ply", "0"}, "shot-0001.png"},
      {{"--ply", "3"}, "shot-0005.png"},
      {{}, "shot-0006.png"},
  };
  for (const Case& c : cases) {
    // --force is needed because all the cases draw to the same out.png.
    std::vector<std::string> args = {"render", "game.chx", "-o", "out.png", "--force"};
    args.insert(args.end(), c.ply.begin(), c.ply.end());
    const auto r = chxtool(args, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto drawn = read_png(dir.path() / "out.png");
    const auto expected = read_png(dir.path() / c.snapshot);
    EXPECT_EQ(drawn.width, 640);
    // The pixels are palette indexes, so equal pixels mean the same picture only if the palettes
    // agree too.
    EXPECT_EQ(drawn.palette, expected.palette);
    EXPECT_TRUE(drawn.pixels == expected.pixels) << c.snapshot;
  }
  // One past the last half-move is an error of the input, status 1, since the game has to be read
  // before its length is known; no picture is left.
  const auto beyond = chxtool({"render", "game.chx", "--ply", "5", "-o", "x.png"}, dir.path());
  EXPECT_EQ(beyond.status, 1);
  EXPECT_EQ(beyond.err, "game.chx: the game has only 4 half-moves\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.png"));
}

// Status 1 does not mean that nothing was drawn: the picture is written and shows the replay's
// error. After the start, the step onto the first line, e4 and e5, the impossible Nd4 is the fifth
// snapshot, which four keys reach.
TEST(Render, AFailingGameIsDrawnAtItsFailure) {
  ScratchDir dir;
  dir.write("bad.chx", "1. e4 e5\n2. Nd4\n");
  const auto shown = boardvue::testing::run_boardvue({"bad.chx"}, "dddd", dir.path(),
                                                     {{"BOARDVUE_SNAPSHOT", "shot"}});
  const auto r = chxtool({"render", "bad.chx", "-o", "bad.png"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "bad.chx:2: error 41: no knight can jump to the square\n");
  EXPECT_TRUE(read_png(dir.path() / "bad.png").pixels ==
              read_png(dir.path() / "shot-0005.png").pixels);
}

TEST(CommandLine, HelpUsageAndExitStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // the start of standard output
    const char* err;  // found in standard error
  };
  // The scratch folder holds none of the named files, so the usage errors with status 2 must be
  // found before an input is opened; a well-formed command naming a missing file gives 1 instead.
  // Help that was asked for goes to standard output with status 0, while a bare chxtool gets its
  // synopsis on standard error with status 2. The rejected stem abcdefgh is one character over the
  // limit.
  const Case cases[] = {
      {{}, 2, "", "SYNOPSIS"},
      {{"--help"}, 0, "NAME\n    chxtool - ", ""},
      {{"help", "render"}, 0, "NAME\n    chxtool render - ", ""},
      {{"import", "--help"}, 0, "NAME\n    chxtool import - ", ""},
      {{"export", "-h"}, 0, "NAME\n    chxtool export - ", ""},
      {{"check", "--help"}, 0, "NAME\n    chxtool check - ", ""},
      {{"--version"}, 0, "chxtool ", ""},
      {{"frobnicate"}, 2, "", "unknown command frobnicate"},
      {{"import"}, 2, "", "name one PGN file"},
      {{"import", "a.pgn", "b.pgn"}, 2, "", "name one PGN file"},
      {{"import", "missing.pgn"}, 1, "", "cannot read missing.pgn"},
      {{"import", "a.pgn", "-o"}, 2, "", "-o needs a value"},
      {{"import", "a.pgn", "--as"}, 2, "", "--as needs a stem"},
      {{"import", "a.pgn", "--as", "a.b"}, 2, "", "--as a.b: a stem is made of letters, digits"},
      {{"import", "a.pgn", "--as", "abcdefgh"}, 2, "", "a stem has at most 7 characters"},
      {{"export", "a.chx", "--as", "x"}, 2, "", "unknown option --as"},
      {{"check", "-o", "x", "a.chx"}, 2, "", "unknown option -o"},
      {{"export"}, 2, "", "name at least one game file"},
      {{"render", "a.chx"}, 2, "", "-o OUT.png"},
      {{"render", "a.chx", "--ply", "two", "-o", "a.png"}, 2, "", "--ply needs a number"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    const auto r = chxtool(c.args, dir.path());
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(r.status, c.status) << shown;
    // The search is tied to position 0, so the text must open the output. An empty expectation
    // matches anything, here and in the next check: such a case tests only the status and the
    // other stream.
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << shown << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << shown << r.err;
  }
}

}  // namespace
}  // namespace boardvue::chxtool::testing
