/*
 * Sends PGN games through the built chxtool and back and checks that their moves survive. The
 * import tests work in a scratch folder: import writes one game file per game, boardvue replays
 * each one, and export turns them into PGN again for comparison with the source. The sample games
 * are only exported, then read by pgn-extract. Games are matched by position in the list, so the
 * written files must sort by path in the order of the source's games.
 */
#include <gtest/gtest.h>

#include "chess/fen.h"
#include "chess/san.h"
#include "pgn/pgn.h"
#include "tool.h"

namespace boardvue::chxtool::testing {

using namespace boardvue::pgn;
namespace {

namespace fs = std::filesystem;

// boardvue replays the game file to its end.
void expect_boardvue_replays_to_the_end(const fs::path& game) {
  // One key fewer than the full replay, because the helper looks for the highlighted FINISH line,
  // which shows just before the last step.
  expect_finish_after(game,
                      boardvue::testing::steps_to_the_end(boardvue::testing::read_file(game)) - 1);
}

struct Source {
  const char* file;
  // How many game files the import must write.
  int games;
};

class RoundTrip : public ::testing::TestWithParam<Source> {};

// Import, replay in boardvue, export: the moves come back as they were.
TEST_P(RoundTrip, GivesBackTheMovesOfThePgn) {
  const Source& source = GetParam();
  ScratchDir dir;
  const auto imported =
      chxtool({"import", fixture(source.file).string(), "-o", "games"}, dir.path());
  ASSERT_EQ(imported.status, 0) << imported.err;
  const auto games = files_in(dir.path() / "games");
  ASSERT_EQ(games.size(), static_cast<std::size_t>(source.games)) << imported.out;
  for (const auto& game : games) expect_boardvue_replays_to_the_end(game);

  std::vector<std::string> args = {"export", "-o", "pgn"};
  for (const auto& game : games) args.push_back(game.string());
  const auto exported = chxtool(args, dir.path());
  ASSERT_EQ(exported.status, 0) << exported.err;
  std::vector<std::string> back;
  for (const auto& pgn : files_in(dir.path() / "pgn")) {
    std::string complaints;
    const auto moves = long_algebraic(pgn, &complaints);
    EXPECT_EQ(complaints, "") << pgn;
    // Export with -o must put exactly one game in each file; the assertion also guards front()
    // against an empty list.
    ASSERT_EQ(moves.size(), 1u) << pgn;
    back.push_back(moves.front());
  }
  EXPECT_EQ(back, long_algebraic(fixture(source.file)));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTrip,
                         ::testing::Values(Source{"history.pgn", 5}, Source{"openings.pgn", 5}));

// These games use what only a lenient reader takes (pgn-extract refuses some of it), so the
// moves are compared as SAN read back by our own reader.
TEST(RoundTrip, LooseImportFormatGivesBackTheSameSan) {
  ScratchDir dir;
  const auto imported =
      chxtool({"import", fixture("constructed.pgn").string(), "-o", "games"}, dir.path());
  ASSERT_EQ(imported.status, 0) << imported.err;
  const auto games = files_in(dir.path() / "games");
  ASSERT_EQ(games.size(), 4u);
  std::vector<std::string> args = {"export"};
  for (const auto& game : games) {
    expect_boardvue_replays_to_the_end(game);
    args.push_back(game.string());
  }
  const auto exported = chxtool(args, dir.path());
  ASSERT_EQ(exported.status, 0) << exported.err;
  // Without -o the export goes to standard output, all games in one text, and pgn-extract needs it
  // as a file.
  const auto back_file = dir.write("back.pgn", exported.out);
  std::string complaints;
  EXPECT_EQ(long_algebraic(back_file, &complaints).size(), 4u);
  EXPECT_EQ(complaints, "");

  const auto source = read_pgn(boardvue::testing::read_file(fixture("constructed.pgn")));
  const auto back = read_pgn(exported.out);
  ASSERT_EQ(back.size(), source.size());
  for (std::size_t g = 0; g < source.size(); ++g) {
    // Follows the source game from its FEN tag, or from the usual start when it has none.
    chess::Position p =
        chess::parse_fen(source[g].tag("FEN").empty() ? chess::start_fen : source[g].tag("FEN"))
            .position;
    ASSERT_EQ(back[g].moves.size(), source[g].moves.size()) << "game " << g + 1;
    for (std::size_t i = 0; i < source[g].moves.size(); ++i) {
      const chess::SanResult m = chess::parse_san(p, source[g].moves[i].text);
      ASSERT_TRUE(m.ok) << source[g].moves[i].text;
      // Marks written onto a move come back onto it.
      const std::string& text = source[g].moves[i].text;
      // For "Nf3!?" the last other character is at 2, so the marks start at 3; for plain "e4" they
      // start at the end and are empty.
      const std::string marks = text.substr(std::min(text.find_last_not_of("!?") + 1, text.size()));
      // Expects our own spelling of the move, so a loosely written source move may come back
      // tidied. It must be spelled before play(), since SAN depends on the position the move is
      // made from.
      EXPECT_EQ(back[g].moves[i].text, chess::to_san(p, m.move) + marks) << "game " << g + 1;
      p.play(m.move);
    }
  }
  EXPECT_EQ(back[0].leading_comments(),
            (std::vector<std::string>{"A game with both castlings",
                                      "and a comment to the end of the line"}));
}

// What boardvue shows for the games it ships: every one replays, and exports as PGN that
// pgn-extract reads without a word.
TEST(RoundTrip, TheSampleGamesExportCleanly) {
  ScratchDir dir;
  std::vector<std::string> args = {"export", "-o", dir.path().string()};
  const std::filesystem::path games = BOARDVUE_GAMES_DIR;
  for (const std::string& game : boardvue::testing::sample_games()) {
    args.push_back((games / game).string());
  }
  // Three arguments are there before any game, so this fails if no sample was found and the loop
  // below would check nothing.
  ASSERT_GT(args.size(), 3u);
  const auto r = chxtool(args, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  for (const auto& pgn : files_in(dir.path())) {
    std::string complaints;
    EXPECT_EQ(long_algebraic(pgn, &complaints).size(), 1u) << pgn;
    EXPECT_EQ(complaints, "") << pgn;
  }
}

}  // namespace
}  // namespace boardvue::chxtool::testing
