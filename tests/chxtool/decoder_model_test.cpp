/*
 * Plays seeded random games through the import and then the replay, and compares the two.
 * random_game picks legal moves while a DecoderModel turns down those it cannot hold, keeping the
 * position before each one. The test composes that game as text, writes it to a scratch file,
 * replays it, and checks entries and boards against what was composed and kept.
 */
#include <gtest/gtest.h>

#include <random>

#include "chess/fen.h"
#include "chess/movegen.h"
#include "chess/san.h"
#include "chxtool/import.h"
#include "chxtool/replay.h"
#include "pgn/decoder_model.h"
#include "support/harness.h"

namespace boardvue::chxtool {

using namespace boardvue::pgn;
namespace {

using chess::Position;

struct RandomGame {
  PgnGame pgn;
  std::vector<Position> positions;  // before each move
};

// A random legal game that a game file can hold: moves the format refuses are not chosen.
RandomGame random_game(std::mt19937& random, const std::string& fen, int plies) {
  RandomGame g;
  Position p = chess::parse_fen(fen).position;
  std::vector<std::string> records;
  std::string refused;
  DecoderModel model =
      fen == chess::start_fen ? DecoderModel::standard() : DecoderModel::setup(p, records, refused);
  // Without this tag the PGN would mean the standard start.
  if (fen != chess::start_fen) g.pgn.tags.emplace_back("FEN", fen);
  for (int ply = 0; ply < plies; ++ply) {
    chess::MoveList legal = chess::legal_moves(p);
    std::vector<chess::Move> moves(legal.begin(), legal.end());
    std::shuffle(moves.begin(), moves.end(), random);
    bool played = false;
    for (const chess::Move& m : moves) {
      // write() works on a copy, so a refused move leaves the model as it was; the copy replaces
      // it only once a move is accepted.
      DecoderModel next = model;
      std::string cannot_hold;
      Position after = p;
      after.play(m);
      next.write(p, m, after, cannot_hold);
      if (!cannot_hold.empty()) continue;
      g.pgn.moves.push_back({chess::to_san(p, m), 0, {}});
      g.positions.push_back(p);
      model = next;
      p.play(m);
      played = true;
      break;
    }
    // Mate, stalemate or a position whose legal moves are all refused ends the game short of
    // plies.
    if (!played) break;
  }
  return g;
}

// The importer's model of the decoder, checked against the decoder itself: every entry the
// replay records and every position it reaches must be the ones the import meant.
TEST(DecoderModel, PredictsTheReplayOnRandomGames) {
  const char* starts[] = {
      chess::start_fen,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w - - 0 1",
      "4k3/1P4P1/8/8/8/8/1p4p1/4K3 b - - 0 1",
  };
  std::mt19937 random(1851);
  testing::ScratchDir dir;
  int entries_checked = 0;
  for (int n = 0; n < 48; ++n) {
    const std::string fen = starts[n % 4];
    const RandomGame g = random_game(random, fen, 220);
    const ComposedGame composed = compose_game_file(g.pgn);
    ASSERT_TRUE(composed.ok) << composed.problem.text();
    const auto path = dir.write("random.chx", composed.text);
    const Replay r = replay_game_file(path.string());
    ASSERT_EQ(r.status, Replay::Status::ok)
        << "error " << r.error_code << " at line " << r.error_line << "\n"
        << composed.text;
    ASSERT_EQ(r.moves.size(), composed.entries.size()) << composed.text;
    std::size_t played = 0;
    for (std::size_t i = 0; i < r.moves.size(); ++i) {
      ASSERT_EQ(r.moves[i].entry, composed.entries[i]) << "entry " << i << "\n" << composed.text;
      // A null move has its entry compared but no stored position, so played falls one behind i
      // for each: with a null move at i = 0, move 1 is compared with positions[0].
      if (r.moves[i].null_move()) continue;
      ASSERT_LT(played, g.positions.size());
      for (int s = 0; s < 64; ++s) {
        const auto square = chess::Sq::at_index(s);
        ASSERT_EQ(r.moves[i].board.at(square), g.positions[played].at(square))
            << "before move " << played << " on " << square.name() << "\n"
            << composed.text;
      }
      ++played;
      ++entries_checked;
    }
    EXPECT_EQ(played, g.positions.size());
  }
  // At most 48 * 220 = 10,560 moves can be checked; the floor catches games that mostly end early.
  EXPECT_GT(entries_checked, 5000);
}

}  // namespace
}  // namespace boardvue::chxtool
