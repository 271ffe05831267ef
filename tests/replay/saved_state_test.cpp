#include "replay/saved_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay/replay_fixture.h"

namespace boardvue::replay_tests {
namespace {

// What a screen shows, and what the next steps start from.
struct Shot {
  std::vector<std::uint8_t> pixels;
  std::string board;
  int panel_top = 0;

  bool operator==(const Shot&) const = default;
};

Shot shot() {
  const platform::Framebuffer& fb = screen();
  Shot s{{fb.row(0), fb.row(0) + platform::screen_width * platform::screen_height},
         board_state(),
         panel_first_line};
  return s;
}

struct Game {
  const char* name;
  std::string content;
};

const Game games[] = {
    // Long enough that the steps scroll the move panel both ways; castlings, captures, mate.
    {"opera", testing::read_file(BOARDVUE_GAMES_DIR "/opera.chx")},
    {"promotions that capture", "$\nWKe1\nWPe7\nWNb1\nBKa1\nBRd8\nBPc2\n$\n1. exd8=Q cxb1=N\n"},
    {"en passant", "1. e4 Nf6\n2. e5 d5\n3. exd6ep Ng8\n4. Nc3 Nf6\n"},
    {"long castlings", "$\nWKe1\nWRa1\nWRh1\nBKe8\nBRa8\nBRh8\n$\n1. 0-0-0 0-0-0\n"},
    {"a king's null move", "1. e4 e5\n2. Qh5 Nc6\n3. Qxf7+\n"},
    {"comments", "* first\n1. e4 e5\n* middle\n2. d4 d5\n* last\n"},
    {"a knight that cannot move", "1. e4 e5\n* no knight gets there\n2. Nd4\n"},
};

// The diagnostics line shows what the screen alone would not: each key a part of the state.
constexpr signed char diagnostic_keys[] = {0, 119, 121, 122, 123, 124, 125, 126};

class SavedReplayTest : public ReplayTest {
 protected:
  // The code is program-wide and no start resets it: each run starts from the same one.
  void start_with(const Game& game, signed char key) {
    error_code = 0;
    start(game.content);
    last_extended_key = key;
    diagnostics_on = key != 0 ? 'y' : 'n';
  }

  // One step as a tool takes it: false at the end, or after the step that stopped on an error.
  static bool next() {
    if (error_flag == 'y') return false;
    step_forward();
    return replay_stop != 'y';
  }
};

// A step back taken between the steps and undone leaves the replay as if it had never been
// taken; the screen it showed is the one a fresh replay shows after as many steps and one back.
TEST_F(SavedReplayTest, ARestoredReplayGoesOnAsAFreshOne) {
  for (const Game& game : games) {
    for (const signed char key : diagnostic_keys) {
      SCOPED_TRACE(std::string(game.name) + ", diagnostics key " + std::to_string(key));
      start_with(game, key);
      std::vector<Shot> fresh{shot()};
      while (next()) fresh.push_back(shot());
      ASSERT_GT(fresh.size(), 2u);

      start_with(game, key);
      SavedReplay saved;
      std::vector<Shot> restored{shot()}, backs;
      while (next()) {
        saved.save();
        step_back();
        backs.push_back(shot());
        saved.restore();
        restored.push_back(shot());
      }
      ASSERT_EQ(restored.size(), fresh.size());
      for (std::size_t n = 0; n < fresh.size(); ++n) {
        EXPECT_TRUE(restored[n] == fresh[n]) << "forward step " << n;
      }
      for (std::size_t n = 0; n < backs.size(); ++n) {
        start_with(game, key);
        for (std::size_t k = 0; k <= n; ++k) step_forward();
        step_back();
        EXPECT_TRUE(backs[n] == shot()) << "back from step " << n + 1;
      }
    }
  }
}

}  // namespace
}  // namespace boardvue::replay_tests
