// Loads a game file from a scratch directory through the real loader.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/game_state.h"
#include "control/program.h"
#include "gamefile/loader.h"
#include "platform/console.h"
#include "position/decoder.h"
#include "support/harness.h"

namespace boardvue {

class LoadTest : public ::testing::Test {
 protected:
  // Loads `content` as the game file; `keys` feed any key wait. Returns the console output.
  std::string load(const std::string& content, const std::string& keys = "~") {
    dir_.write("game.chx", content);
    return load_named("game.chx", keys);
  }

  std::string load_named(const char* name, const std::string& keys) {
    testing::WorkingDir cwd(dir_.path());
    testing::Session session(keys);
    reset_game_state();
    for (auto& entry : played_moves) entry.captured = '?';
    load_name = name;
    load_game_file();
    next_key_ = -1;
    try {
      next_key_ = platform::read_key();
    } catch (const testing::ProgramExit&) {
    }
    return session.output();
  }

  // Entries 0 to line_count.
  static std::vector<std::string> entries() {
    std::vector<std::string> result;
    for (int k = 0; k <= line_count; ++k) result.emplace_back(game_lines[k]);
    return result;
  }

  testing::ScratchDir dir_;
  int next_key_ = -1;  // the key after the load, or -1 when the load took them all
};

}  // namespace boardvue
