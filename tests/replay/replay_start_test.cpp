// The caption a replay gives the display: the game as it was loaded and the keys.
#include "replay/replay_start.h"

#include <gtest/gtest.h>

#include <string>

#include "replay/replay_fixture.h"

namespace boardvue::replay_tests {
namespace {

const std::string keys = " \u2014 d/\u2193 forward \u00b7 u/\u2191 back \u00b7 Esc menu";

TEST_F(ReplayTest, TheCaptionNamesTheGameUntilTheReplayEndsAndKeepsItsKeysForALongName) {
  start("1. e4 e5\n");
  EXPECT_EQ(replay_caption, "game.chx" + keys);
  leave_graphics();
  EXPECT_STREQ(replay_caption, "");

  // A name from the command line may be as long as a path.
  const std::string long_name(300, 'n');
  load_name = long_name.c_str();
  start_replay();
  EXPECT_EQ(replay_caption, long_name.substr(0, 200) + keys);
  leave_graphics();
  load_name = "";
}

}  // namespace
}  // namespace boardvue::replay_tests
