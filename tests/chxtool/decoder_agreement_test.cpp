// The importer's model of the decoder (pgn/decoder_model) beside the decoder itself
// (position/): the same words, from real games, through both, one at a time. For each move,
// every way the model may name its piece is tried, and the model must say which ones the
// decoder takes; after the word written, both must hold the same officer slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "chess/fen.h"
#include "chess/san.h"
#include "chxtool/replay.h"
#include "pgn/decoder_model.h"
#include "pgn/pgn.h"
#include "position/decoder_fixture.h"
#include "replay/saved_state.h"
#include "shipped_files.h"

namespace boardvue::decoder_tests {
namespace {

namespace fs = std::filesystem;
using chess::Colour;
using chess::Move;
using chess::MoveKind;
using chess::PieceType;
using chess::Position;

struct Game {
  std::string name;
  Position start;
  std::vector<Move> moves;  // null moves too
};

// The main line of each game, up to its first move that is not legal.
void add_pgn_games(const fs::path& path, std::vector<Game>& games) {
  const auto read = pgn::read_pgn(testing::read_file(path));
  for (const pgn::PgnGame& g : read) {
    if (!g.error.empty()) continue;
    Game game{
        path.filename().string() + " game " + std::to_string(g.number), Position::start(), {}};
    if (const std::string fen = g.tag("FEN"); !fen.empty()) {
      const chess::FenResult r = chess::parse_fen(fen);
      if (!r.ok) continue;
      game.start = r.position;
    }
    Position p = game.start;
    for (const pgn::PgnMove& m : g.moves) {
      const chess::SanResult san = chess::parse_san(p, m.text);
      if (!san.ok) break;
      game.moves.push_back(san.move);
      p.play(san.move);
    }
    games.push_back(std::move(game));
  }
}

// A sample game as the program's own replay plays it.
Game sample_game(const char* name) {
  const chxtool::Replay r =
      chxtool::replay_game_file((fs::path(BOARDVUE_GAMES_DIR) / name).string());
  Game game{name, chxtool::starting_position(r), {}};
  Position p = game.start;
  for (const wholegame::DecodedMove& m : r.moves) {
    Move legal;
    legal.kind = MoveKind::null_move;
    Position after = p;
    if (!m.null_move() && !wholegame::legal_move_for(p, m, legal, after)) break;
    if (m.null_move()) after.play(legal);
    game.moves.push_back(legal);
    p = after;
  }
  return game;
}

// Hands the decoder `word` as a step would: 'x' and '+' dropped, as the reader drops them.
void play_word(char side, std::string word) {
  std::erase(word, 'x');
  std::erase(word, '+');
  char* text = side == 'W' ? white_move_text : black_move_text;
  const std::size_t size = std::min(word.size(), sizeof white_move_text - 1);
  std::memcpy(text, word.data(), size);
  text[size] = '\0';
  side_to_move = side;
  error_flag = 'n';
  play_move();
}

// What the decoder records for `word`, then puts its state back as it was; "" for a failure.
std::string entry_for(char side, const std::string& word) {
  SavedReplay saved;
  saved.save();
  play_word(side, word);
  const std::string recorded = error_flag == 'y' ? "" : entry(played_top);
  saved.restore();
  return recorded;
}

// The ways of naming a moving piece the model chooses among, for one move.
std::vector<std::string> words_for(const Position& p, const Move& m, const Position& after) {
  const PieceType type = p.at(m.from).type;
  if (m.is_castle() || m.kind == MoveKind::null_move || type == PieceType::pawn) return {};
  const std::string tail =
      (p.at(m.to).empty() ? "" : "x") + m.to.name() + (after.in_check() ? "+" : "");
  const char letter = chess::piece_letter(type);
  return {letter + chess::disambiguation(p, m) + tail, letter + tail,
          letter + std::string(1, m.from.file_letter()) + tail,
          letter + std::string(1, m.from.rank_digit()) + tail};
}

void expect_same_slots(const pgn::DecoderModel& model, const std::string& where) {
  for (int k = 0; k < 12; ++k) {
    const pgn::OfficerSlot& s = model.slots()[k];
    if (s.file == 'x' && officer_file[k] == 'x') continue;
    EXPECT_EQ(std::string({s.file, s.rank}) + ":" + std::to_string(s.square), slot(k))
        << "slot " << k << " after " << where;
  }
}

// The description decoder_fixture's place() reads, in the order of the setup records.
std::string placement(const std::vector<std::string>& records) {
  std::string out;
  for (const std::string& r : records) {
    out += static_cast<char>(r[0] == 'W' ? 'w' : 'b');
    out += r.substr(1) + " ";
  }
  return out;
}

// Plays a game through both, up to a move the model says the format cannot hold.
void agree_on(const Game& game, int& words) {
  std::vector<std::string> records;
  std::string refused;
  const bool setup = !(game.start == Position::start());
  pgn::DecoderModel model = setup ? pgn::DecoderModel::setup(game.start, records, refused)
                                  : pgn::DecoderModel::standard();
  if (!refused.empty()) return;
  new_game(setup ? placement(records).c_str() : nullptr);
  Position p = game.start;
  for (std::size_t i = 0; i < game.moves.size(); ++i) {
    const Move& m = game.moves[i];
    const std::string where = game.name + ", half-move " + std::to_string(i + 1);
    const char side = p.side_to_move == Colour::white ? 'W' : 'B';
    Position after = p;
    after.play(m);
    pgn::DecoderModel next = model;
    std::string cannot_hold;
    const pgn::WrittenMove written =
        m.kind == MoveKind::null_move ? next.write_null(p) : next.write(p, m, after, cannot_hold);
    if (!cannot_hold.empty()) return;
    for (const std::string& word : words_for(p, m, after)) {
      EXPECT_EQ(model.finds(p, m, word), entry_for(side, word) == written.entry)
          << word << " at " << where;
      ++words;
    }
    play_word(side, written.word);
    ASSERT_EQ(error_flag, 'n') << written.word << " at " << where;
    ASSERT_EQ(entry(played_top), written.entry) << written.word << " at " << where;
    expect_same_slots(next, where);
    model = next;
    p = after;
    ++words;
  }
}

TEST_F(DecoderTest, ModelAndDecoderAgreeOnEveryWordOfRealGames) {
  std::vector<Game> games;
  for (const char* name : shipped_sample_games) games.push_back(sample_game(name));
  const fs::path fixtures = fs::path(BOARDVUE_FIXTURES_DIR) / "chxtool";
  for (const char* name : {"history.pgn", "openings.pgn", "constructed.pgn", "annotations.pgn"}) {
    add_pgn_games(fixtures / name, games);
  }
  const fs::path eco = "/usr/share/pgn-extract/eco.pgn";
  if (fs::exists(eco)) add_pgn_games(eco, games);
  int words = 0;
  for (const Game& g : games) {
    agree_on(g, words);
    if (HasFatalFailure()) return;
  }
  // Every sample game has moves: a list that came out empty would compare nothing.
  EXPECT_GT(words, 1000);
}

}  // namespace
}  // namespace boardvue::decoder_tests
