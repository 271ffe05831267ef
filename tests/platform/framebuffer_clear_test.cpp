// Clearing skips the work a clear screen does not need; what it leaves must not change.
#include <gtest/gtest.h>

#include "platform/framebuffer.h"

namespace boardvue::platform {
namespace {

constexpr FillMask solid = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

// The 'n += bool' form counts each pixel whose colour is not 0, so a single leftover dot makes the
// total differ from 0.
int painted_pixels(const Framebuffer& fb) {
  int n = 0;
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x) n += fb.pixel(x, y) != 0 ? 1 : 0;
  return n;
}

TEST(FramebufferClear, EveryClearLeavesABlackScreenToShow) {
  Framebuffer fb;
  for (int round = 0; round < 3; ++round) {
    if (round == 1) fb.fill_rect(100, 100, 300, 200, 9, solid);  // drawn on between clears
    if (round == 2) fb.put_char(5, 7, 'Q', 14, 2);
    if (round == 2) fb.hline(0, 639, 479, 3, 0xFFFF);
    const auto before = fb.version();
    fb.clear();
    EXPECT_GT(fb.version(), before) << round;
    EXPECT_EQ(painted_pixels(fb), 0) << round;
    EXPECT_FALSE(fb.cell(5, 7).written) << round;
  }
}

}  // namespace
}  // namespace boardvue::platform
