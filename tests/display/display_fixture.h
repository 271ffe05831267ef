// A replay screen drawn over the headless display, and what its pixels should be.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "control/game_state.h"
#include "display/gfx.h"
#include "gamefile/loader.h"
#include "platform/framebuffer.h"
#include "replay/screen.h"
#include "support/harness.h"

namespace boardvue::testing {

inline const platform::Framebuffer& screen() {
  return platform::framebuffer();
}

// What a fill of `colour` through `mask` leaves on a black screen.
inline std::uint8_t masked(const FillMask& mask, int x, int y, int colour) {
  return (mask[y % 8] & (0x80 >> (x % 8))) ? static_cast<std::uint8_t>(colour) : 0;
}

inline std::string text_at(int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    text += static_cast<char>(screen().cell(row, c).character);
  return text;
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_game_state();
    set_lines({".......START.......", "* Begin the Game.  ", "1 e4 e5", "*.....FINISH......*",
               ".> RETURN TO MENU. "});
    ASSERT_NE(gfx_enter_graphics(), 0);
  }

  // The loader's framed table: the last line is the one at index line_count.
  static void set_lines(std::initializer_list<const char*> lines) {
    int i = 0;
    for (const char* line : lines) {
      std::snprintf(game_lines[i], sizeof game_lines[i], "%s", line);
      ++i;
    }
    line_count = static_cast<std::int16_t>(i - 1);
  }

  Session session_;
};

}  // namespace boardvue::testing
