// The window's game pane drawn off screen: where it goes beside the PC screen, the marked
// run's box, the view kept on it, and the run a click lands on.
#include "platform/window/pane_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/palette.h"
#include "platform/window/window_display.h"
#include "sample_pane.h"

namespace boardvue::testing {
namespace {

using platform::GamePane;
using platform::OutputSplit;
using platform::PaneView;

// SDL_Rect is a plain C struct with no equality operator, so the fields are compared one by one. A
// pane of {0, 0, 0, 0} matches exactly, which is how the cases below express that there is no
// pane.
bool same(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Spells a rectangle out for failure messages, since GoogleTest can print such a struct only as
// raw bytes.
std::string text(const SDL_Rect& r) {
  return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) +
         ", " + std::to_string(r.h) + "}";
}

// Each case is an output size with the two rectangles expected from it. At 1599x960 the doubled
// screen fits but leaves 319 pixels, one short of the least pane, so the screen is centred at
// (1599 - 1280) / 2 = 159. One pixel more leaves 320 and the pane appears. At 1279x960 only scale
// 1 fits, which leaves 1279 - 640 = 639 for the pane.
TEST(PaneSplit, TheScreenKeepsWholePixelsAndThePaneTakesTheRestOrNothing) {
  const struct {
    int width, height;
    SDL_Rect screen, pane;
  } cases[] = {
      // Just big enough, or short of the least pane beside the screen at its scale: centred
      // as ever, no pane.
      {640, 480, {0, 0, 640, 480}, {0, 0, 0, 0}},
      {959, 1000, {159, 260, 640, 480}, {0, 0, 0, 0}},
      {1280, 960, {0, 0, 1280, 960}, {0, 0, 0, 0}},
      {1599, 960, {159, 0, 1280, 960}, {0, 0, 0, 0}},
      // Scale 1 would leave room for a pane; the screen is never shrunk to make it.
      {1400, 1040, {60, 40, 1280, 960}, {0, 0, 0, 0}},
      // The pane beside: the screen at the left, centred vertically.
      {960, 480, {0, 0, 640, 480}, {640, 0, 320, 480}},
      {1000, 700, {0, 110, 640, 480}, {640, 0, 360, 700}},
      {1279, 960, {0, 240, 640, 480}, {640, 0, 639, 960}},
      {1600, 960, {0, 0, 1280, 960}, {1280, 0, 320, 960}},
      {2600, 700, {0, 110, 640, 480}, {640, 0, 1960, 700}},
  };
  for (const auto& c : cases) {
    // 320 is the least pane width the cases are worked out for; a change here moves the 959/960
    // and 1599/1600 boundaries.
    const OutputSplit split = platform::split_for_pane(c.width, c.height, 320);
    EXPECT_TRUE(same(split.screen, c.screen))
        << c.width << "x" << c.height << ": screen " << text(split.screen);
    EXPECT_TRUE(same(split.pane, c.pane))
        << c.width << "x" << c.height << ": pane " << text(split.pane);
  }
}

// The rows agree with the larger of a 48th of the screen height and 15 times the density: a height
// of 960 gives 20 against 15 at density 1.0, but 20 against 30 at density 2.0, so 30 is expected.
TEST(PaneSplit, TheFontGrowsWithTheScreenAndThePixelDensity) {
  const struct {
    int screen_height;
    double density;
    int size;
  } cases[] = {{480, 1.0, 15}, {960, 1.0, 20}, {1440, 1.0, 30}, {960, 2.0, 30}, {1920, 2.0, 40}};
  for (const auto& c : cases) {
    EXPECT_EQ(platform::pane_font_size(c.screen_height, c.density), c.size)
        << c.screen_height << " at " << c.density;
  }
}

// Takes coordinates within the picture, so callers subtract the pane's origin first. The pitch
// counts bytes, hence the byte pointer for the row before the 32-bit index; the mask drops the top
// byte so that the result compares with rgb(). Nothing checks the bounds.
std::uint32_t pixel(const SDL_Surface* surface, int x, int y) {
  const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
  return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

// Packs a palette entry as 0xRRGGBB, the layout pixel() returns. The index must lie within the
// palette.
std::uint32_t rgb(int palette_index) {
  const auto& c = platform::vga_palette[static_cast<std::size_t>(palette_index)];
  return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// How many pixels of the box (in the pane's output place) differ from `colour`.
int pixels_not(const SDL_Surface* picture, const SDL_Rect& area, const SDL_Rect& box,
               std::uint32_t colour) {
  int count = 0;
  // The right and bottom edges are exclusive, so an empty box counts 0 and fails the checks that
  // expect more than 0.
  for (int y = box.y; y < box.y + box.h; ++y) {
    for (int x = box.x; x < box.x + box.w; ++x) {
      if (pixel(picture, x - area.x, y - area.y) != colour) ++count;
    }
  }
  return count;
}

class PaneViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here returns from SetUp, and GoogleTest then leaves out the test body, so no test
    // runs against a view without its font.
    if (!view_.usable()) GTEST_SKIP() << "no " << platform::pane_font_file;
    show(sample_pane());
  }

  // Keeps the pane in pane_ as well, so that tests can look up its runs and marks. A test may call
  // it again to replace the sample pane from SetUp.
  void show(GamePane pane) {
    pane_ = std::make_shared<GamePane>(std::move(pane));
    view_.set_pane(pane_);
    view_.place(area_, 16);
  }

  // The area starts at x 640, not 0, so mixing up window and picture coordinates shows as a
  // failure.
  SDL_Rect area_{640, 0, 400, 480};
  PaneView view_;
  std::shared_ptr<GamePane> pane_;
};

TEST_F(PaneViewTest, TheMarkedRunIsBoxedAndTheBoxGoesWithTheStep) {
  const std::uint32_t box_colour = rgb(1);
  for (int step = 1; step <= pane_->steps; ++step) {
    view_.set_step(step);
    // marked maps a step to the index of its run; entry 0 is -1, because the start position marks
    // nothing.
    const int marked = pane_->marked[static_cast<std::size_t>(step)];
    const SDL_Rect box = view_.box_of(marked);
    ASSERT_GT(box.w, 0) << "step " << step;
    const SDL_Surface* picture = view_.picture();
    ASSERT_NE(picture, nullptr);
    // The box's top left corner is sampled as a spot the text is expected to leave free.
    EXPECT_EQ(pixel(picture, box.x - area_.x, box.y - area_.y), box_colour) << "step " << step;
    // The text is drawn over the box, and the box is not drawn where the last step was.
    EXPECT_GT(pixels_not(picture, area_, box, box_colour), 0) << "step " << step;
    // At step 1 this reads the start's -1, so there is no earlier box to check.
    const int before = pane_->marked[static_cast<std::size_t>(step - 1)];
    if (before >= 0) {
      const SDL_Rect old = view_.box_of(before);
      EXPECT_NE(pixel(picture, old.x - area_.x, old.y - area_.y), box_colour) << "step " << step;
    }
  }
  // The start marks nothing.
  view_.set_step(0);
  const SDL_Surface* picture = view_.picture();
  for (std::size_t run = 0; run < pane_->runs.size(); ++run) {
    const SDL_Rect box = view_.box_of(static_cast<int>(run));
    ASSERT_GT(box.w, 0) << "run " << run << " is not in view";
    EXPECT_NE(pixel(picture, box.x - area_.x, box.y - area_.y), box_colour) << "run " << run;
  }
}

TEST_F(PaneViewTest, EveryRunIsDrawnAndAClickOnItFindsIt) {
  const SDL_Surface* picture = view_.picture();
  ASSERT_NE(picture, nullptr);
  for (std::size_t run = 0; run < pane_->runs.size(); ++run) {
    const SDL_Rect box = view_.box_of(static_cast<int>(run));
    ASSERT_GT(box.w, 0) << "run " << run;
    EXPECT_GT(pixels_not(picture, area_, box, rgb(0)), 0) << "run " << run << " is blank";
    // run_at takes the same window coordinates box_of returns, so the pane's origin is not
    // subtracted here as it is for pixel().
    EXPECT_EQ(view_.run_at(box.x + box.w / 2, box.y + box.h / 2), static_cast<int>(run));
  }
  // One pixel left of the pane, then a point in its bottom left margin: neither is on a run.
  EXPECT_EQ(view_.run_at(area_.x - 1, 40), -1);
  EXPECT_EQ(view_.run_at(area_.x + 2, area_.h - 2), -1);
}

TEST_F(PaneViewTest, AVariationIsIndentedAndALongCommentWraps) {
  // Finds the first run of a style, so the number compared below is the unindented "1.".
  const auto run_of = [&](platform::PaneStyle style) {
    for (std::size_t r = 0; r < pane_->runs.size(); ++r) {
      if (pane_->runs[r].style == style) return static_cast<int>(r);
    }
    return -1;
  };
  const SDL_Rect number = view_.box_of(run_of(platform::PaneStyle::number));
  const SDL_Rect variation = view_.box_of(run_of(platform::PaneStyle::variation));
  // 16 is the font size show() places the text with.
  EXPECT_GE(variation.x - number.x, 16) << text(variation) << " beside " << text(number);
  const SDL_Rect comment = view_.box_of(run_of(platform::PaneStyle::comment));
  EXPECT_LE(comment.x + comment.w, area_.x + area_.w);
  // Its first piece ends a line; the variation starts below its last.
  EXPECT_GT(variation.y, comment.y + comment.h);
}

TEST_F(PaneViewTest, TheViewFollowsTheMarkedRunAndTheWheelMovesItUntilTheNextStep) {
  show(long_pane(600));
  view_.set_step(0);
  EXPECT_EQ(view_.first_line(), 0);
  // A box of zero width means that the run is outside the visible lines.
  const auto marked_in_view = [&](int step) {
    return view_.box_of(pane_->marked[static_cast<std::size_t>(step)]).w > 0;
  };
  // The steps jump forward, back and to the very end, so the view has to follow in both
  // directions.
  for (const int step : {300, 450, 20, 600}) {
    view_.set_step(step);
    EXPECT_TRUE(marked_in_view(step)) << "step " << step;
  }
  view_.set_step(300);
  const int first = view_.first_line();
  EXPECT_GT(first, 0);
  view_.scroll(-view_.rows() - 5);
  EXPECT_EQ(view_.first_line(), std::max(0, first - view_.rows() - 5));
  EXPECT_FALSE(marked_in_view(300));
  const std::uint64_t scrolled = view_.version();
  view_.set_step(300);  // the same step again
  // Setting the step already shown must leave the version alone and must not undo the user's
  // scrolling; only a different step brings the marked run back.
  EXPECT_EQ(view_.version(), scrolled);
  EXPECT_FALSE(marked_in_view(300));
  view_.set_step(301);
  EXPECT_TRUE(marked_in_view(301));
  // The wheel stops at either end.
  view_.scroll(-100000);
  EXPECT_EQ(view_.first_line(), 0);
  view_.scroll(100000);
  EXPECT_TRUE(view_.box_of(static_cast<int>(pane_->runs.size()) - 1).w > 0);
  const int last_first = view_.first_line();
  view_.scroll(1);
  EXPECT_EQ(view_.first_line(), last_first);
}

TEST_F(PaneViewTest, ANewSizeLaysTheTextOutAgainAndKeepsTheMarkedRunInView) {
  show(long_pane(600));
  view_.set_step(500);
  for (const SDL_Rect area :
       {SDL_Rect{640, 0, 320, 480}, SDL_Rect{1280, 0, 900, 960}, SDL_Rect{640, 0, 1500, 500}}) {
    // No set_step follows, so place itself must bring the run of step 500 back into view once the
    // new width and font size have changed the line breaks.
    view_.place(area, 20);
    const SDL_Rect box = view_.box_of(pane_->marked[500]);
    EXPECT_GT(box.w, 0) << text(area);
    EXPECT_GE(box.x, area.x);
    EXPECT_LE(box.y + box.h, area.y + area.h);
    const SDL_Surface* picture = view_.picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, area.w);
    EXPECT_EQ(picture->h, area.h);
  }
}

TEST(PaneViewWithout, AFontOrAPaneShowsNothing) {
  // This half needs no font installed, so it comes before the skip below.
  PaneView no_font("/nonexistent/DejaVuSans.ttf");
  EXPECT_FALSE(no_font.usable());
  no_font.set_pane(std::make_shared<GamePane>(sample_pane()));
  no_font.place({640, 0, 400, 480}, 16);
  EXPECT_FALSE(no_font.has_text());
  EXPECT_EQ(no_font.picture(), nullptr);
  // The point lies inside the placed area, so -1 comes from the lack of text and not from a miss.
  EXPECT_EQ(no_font.run_at(700, 40), -1);

  PaneView view;
  if (!view.usable()) GTEST_SKIP() << "no " << platform::pane_font_file;
  view.set_pane(std::make_shared<GamePane>());
  view.place({640, 0, 400, 480}, 16);
  EXPECT_FALSE(view.has_text());
  EXPECT_EQ(view.picture(), nullptr);
  // A null pane must be accepted after placing, and count as no text just like a pane without
  // runs.
  view.set_pane(nullptr);
  EXPECT_FALSE(view.has_text());
}

}  // namespace
}  // namespace boardvue::testing
