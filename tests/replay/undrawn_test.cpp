// A replay without drawing (chxtool, the web page's screens) runs the same steps as a drawn one:
// after each step everything but the pixels is as drawing leaves it, so that a tool can switch
// drawing on at any step and carry on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamefile/export.h"
#include "replay/replay_fixture.h"

namespace boardvue::replay_tests {
namespace {

template <typename T>
void append(std::vector<int>& into, const T& part) {
  for (const auto value : part) into.push_back(value);
}

// The drawing settings, the text buffers the panel and the labels are made in, and the panel.
std::vector<int> state() {
  const GfxState& g = gfx_state();
  std::vector<int> s = {g.colour,
                        g.line_style,
                        g.x,
                        g.y,
                        g.text_row,
                        g.text_column,
                        g.text_colour,
                        g.text_background,
                        current_line,
                        highlight_row,
                        highlight_colour,
                        panel_first_line,
                        panel_last_line,
                        panel_scroll_line};
  append(s, g.mask);
  append(s, work_line), append(s, panel_text), append(s, move_text), append(s, long_move);
  append(s, message_buffer), append(s, white_move_text), append(s, black_move_text);
  s.push_back(error_code);
  return s;
}

class UndrawnTest : public ReplayTest {
 protected:
  void TearDown() override { gfx_set_drawing(true); }

  // The state after the start and after each step: to the end (or the error that stops it),
  // a few back, and forward again.
  std::vector<std::vector<int>> steps(const std::string& game, bool drawing) {
    gfx_set_drawing(drawing);
    error_code = 0;
    start(game);
    std::vector<std::vector<int>> states{state()};
    auto take = [&](void (*step)()) {
      step();
      states.push_back(state());
    };
    for (int i = 0; i < 200 && replay_stop != 'y' && error_flag != 'y'; ++i) take(step_forward);
    for (int i = 0; i < 6; ++i) take(step_back);
    for (int i = 0; i < 3; ++i) take(step_forward);
    return states;
  }
};

TEST_F(UndrawnTest, EveryStepLeavesWhatADrawnStepLeaves) {
  struct Case {
    const char* what;
    std::string game;
  };
  const Case cases[] = {
      // Long enough that the panel scrolls both ways; captures, castlings, mate.
      {"opera", testing::read_file(BOARDVUE_GAMES_DIR "/opera.chx")},
      // Lines of different lengths, so that a shorter one leaves a longer one's end behind.
      {"long and short lines",
       "1. Nf3 Nf6\n2. c4 g6\n3. Nc3 Bg7\n4. d4 O-O\n5. Bf4 d5\n"
       "6. Qb3 dxc4\n7. Qxc4 c6\n8. e4 Nbd7\n"},
      {"comments", "* first\n1. e4 e5\n* middle\n2. d4 d5\n* last\n"},
      {"a forward error", "1. e4 e5\n* no knight gets there\n2. Nd4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Some buffers outlive a game, so both runs start where a first one left them.
    steps(c.game, true);
    const auto undrawn = steps(c.game, false);
    const auto drawn = steps(c.game, true);
    ASSERT_EQ(undrawn.size(), drawn.size());
    ASSERT_GT(drawn.size(), 5u);
    for (std::size_t k = 0; k < drawn.size(); ++k) EXPECT_EQ(undrawn[k], drawn[k]) << "step " << k;
  }
}

}  // namespace
}  // namespace boardvue::replay_tests
