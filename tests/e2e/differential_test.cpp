// Real game lines replayed to the end, every recorded long move compared with the game's
// real moves (long algebraic written by pgn-extract; see fixtures/differential/generate).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "control/game_state.h"
#include "control/program.h"
#include "gamefile/loader.h"
#include "position/board.h"
#include "position/decoder.h"
#include "replay/key_loop.h"
#include "replay/replay_start.h"
#include "replay/screen.h"
#include "replay/stepping.h"
#include "support/harness.h"

namespace boardvue::testing {
namespace {

// Every .chx game file here is paired with a .lalg file of the same stem that holds its real
// moves.
const std::filesystem::path fixtures =
    std::filesystem::path(BOARDVUE_FIXTURES_DIR) / "differential";

// The recorded entry as long algebraic: "Pe2-e4" → "e2e4", "Pe7-e8=N" → "e7e8n".
std::string as_lalg(const PlayedMove& entry, bool white) {
  std::string text(entry.text);
  // Queen-side castling is tested first because "0-0-0" also contains "0-0"; in the other order it
  // would come out as e1g1 or e8g8.
  if (text.find("0-0-0") != std::string::npos) return white ? "e1c1" : "e8c8";
  if (text.find("0-0") != std::string::npos) return white ? "e1g1" : "e8g8";
  const auto dash = text.find('-');
  // In "Pe2-e4" the dash is at 3, so the squares are the two characters before it and the two
  // after it. The bounds come first because a dash below 2 would wrap the unsigned subtraction. An
  // entry that does not fit comes back with "?" in front, which no real move matches, so the
  // comparison shows its text.
  if (dash == std::string::npos || dash < 2 || dash + 2 >= text.size()) return "?" + text;
  std::string move = text.substr(dash - 2, 2) + text.substr(dash + 1, 2);
  const auto equals = text.find('=');
  if (equals != std::string::npos && equals + 1 < text.size()) {
    move += static_cast<char>(std::tolower(static_cast<unsigned char>(text[equals + 1])));
  }
  return move;
}

std::vector<std::string> replay(const std::string& name) {
  Session session;
  reset_game_state();
  load_name = name.c_str();
  load_game_file();
  EXPECT_EQ(game_loaded, 'y');
  start_replay();
  // The limit of 400 steps keeps a game that never reaches its end from looping for ever. The two
  // checks below then tell an error from a replay that merely ran out of steps.
  for (int step = 0; step < 400 && replay_stop != 'y' && error_flag == 'n'; ++step) step_forward();
  EXPECT_EQ(error_flag, 'n') << name << ": code " << error_code;
  EXPECT_EQ(replay_stop, 'y') << name << " did not reach the end";

  std::vector<std::string> moves;
  bool white = true;
  for (int k = 1; k < played_count; ++k) {
    // Skipped before the side changes hands, so an entry beginning with '*' does not count as a
    // turn.
    if (played_moves[k].text[0] == '*') continue;
    const std::string move = as_lalg(played_moves[k], white);
    white = !white;
    // A game ending with White's move ends with Black's king null move.
    if (move.substr(0, 2) == move.substr(2, 2)) continue;
    moves.push_back(move);
  }
  return moves;
}

std::vector<std::string> expected(const std::filesystem::path& lalg) {
  std::istringstream in(read_file(lalg));
  std::vector<std::string> moves;
  for (std::string line; std::getline(in, line);) {
    // Lower case on both sides: as_lalg also lowers the promotion letter, so "e7e8N" and "e7e8n"
    // agree.
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (!line.empty()) moves.push_back(line);
  }
  return moves;
}

TEST(Differential, RealGamesReplayWithTheirRealMoves) {
  // replay() is given bare file names, which resolve only while this folder is the current one.
  WorkingDir cwd(fixtures);
  int games = 0;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
    if (entry.path().extension() == ".chx") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    auto lalg = file;
    lalg.replace_extension(".lalg");
    EXPECT_EQ(replay(file.filename().string()), expected(lalg)) << file.filename();
    ++games;
  }
  // Without a lower bound the test would pass on an empty folder, having compared nothing.
  EXPECT_GE(games, 40);
}

}  // namespace
}  // namespace boardvue::testing
