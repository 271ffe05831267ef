/*
 * Replays a loaded game on a display that logs every pane call, then compares the whole log, once
 * with the game read from its file and once from text. load() prepares the game, the display goes
 * in with its keys, and replay_loaded_game() runs until Escape. The comparison covers order too:
 * the pane comes first and its removal last.
 */
#include "wholegame/shown_game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control/program.h"
#include "platform/headless.h"
#include "replay/key_loop.h"
#include "wholegame/whole_game_fixture.h"

namespace boardvue::wholegame_tests {
namespace {

// A headless display that keeps what it is told of the pane.
class PaneDisplay : public platform::HeadlessDisplay {
 public:
  PaneDisplay(std::string keys, std::vector<std::string>& log)
      : HeadlessDisplay(platform::ByteInput(std::move(keys)), Options{}, [](std::string_view) {}),
        log_(log) {}
  void set_game_pane(std::shared_ptr<const platform::GamePane> pane) override {
    log_.push_back(pane && !pane->empty() ? "pane " + std::to_string(pane->steps) : "no pane");
  }
  void show_pane_step(int step) override { log_.push_back("step " + std::to_string(step)); }

 private:
  std::vector<std::string>& log_;
};

TEST_F(WholeGameTest, ReplayShowsThePaneAndFollowsEveryKey) {
  const std::string game = "1. e4 e5\n2. d4\n";  // begin line, 3 moves, Black's null, finish
  for (const bool as_text : {false, true}) {
    SCOPED_TRACE(as_text ? "as text" : "from the file");
    load(game, as_text);
    std::vector<std::string> log;
    platform::install_display(std::make_unique<PaneDisplay>("ddud\x1b", log));
    {
      testing::WorkingDir cwd(dir_.path());
      load_name = "game.chx";
      replay_loaded_game(as_text ? &view_ : nullptr);
    }
    // Step 0 is told before any key is taken; then d, d, u, d give 1, 2, 1, 2, and Escape adds no
    // step.
    const std::vector<std::string> want = {"pane 6", "step 0", "step 1", "step 2",
                                           "step 1", "step 2", "no pane"};
    EXPECT_EQ(log, want);
    EXPECT_EQ(key_taken_hook, nullptr);
  }
}

}  // namespace
}  // namespace boardvue::wholegame_tests
