// A game file loaded as the program loads it, its replay at its start, and its whole game.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "control/game_state.h"
#include "gamefile/loader.h"
#include "pgn/compose.h"
#include "pgn/pgn.h"
#include "replay/key_loop.h"
#include "replay/replay_start.h"
#include "support/harness.h"
#include "wholegame/whole_game.h"

namespace boardvue::wholegame_tests {

using namespace wholegame;

// The game file import writes for the PGN game.
inline std::string imported(const pgn::PgnGame& game) {
  const pgn::ComposedGame composed = pgn::compose_game_file(game);
  EXPECT_TRUE(composed.ok) << composed.problem.text();
  return composed.text;
}

inline pgn::PgnGame pgn_game(std::string_view text, std::size_t index = 0) {
  const std::vector<pgn::PgnGame> games = pgn::read_pgn(text);
  EXPECT_LT(index, games.size());
  return index < games.size() ? games[index] : pgn::PgnGame{};
}

class WholeGameTest : public ::testing::Test {
 protected:
  // Loads `content` as game.chx from a scratch folder, or as text the loader reads in place
  // of the file, and starts its replay; `keys` wait for a replay_loop().
  void load(const std::string& content, bool as_text = false, const std::string& keys = {}) {
    session_.reset();
    session_.emplace(keys);
    text_ = content;
    view_ = text_;
    dir_.write("game.chx", content);
    testing::WorkingDir cwd(dir_.path());
    reset_game_state();
    load_name = "game.chx";
    if (as_text) load_text = &view_;
    load_game_file();
    load_text = nullptr;
    ASSERT_EQ(game_loaded, 'y');
    start_replay();
  }

  WholeGame read(bool as_text = false) {
    testing::WorkingDir cwd(dir_.path());
    return read_whole_game(as_text ? &view_ : nullptr);
  }

  testing::ScratchDir dir_;
  std::optional<testing::Session> session_;
  std::string text_;
  std::string_view view_;
};

}  // namespace boardvue::wholegame_tests
