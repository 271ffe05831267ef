// The window display on a machine without any graphical session.
#include <gtest/gtest.h>

#include <string>

#include "support/harness.h"
#include "x_session.h"

namespace boardvue::testing {
namespace {

// A console or ssh login without a runtime directory: the refusal is the only word on
// standard error, with nothing from the libraries that were asked first.
TEST(WindowWithoutSession, TheRefusalIsTheOnlyLineOnStandardError) {
  ScratchDir dir;
  Process program({BOARDVUE_EXE},
                  {{"BOARDVUE_DISPLAY", "window"},
                   {"DISPLAY", ""},
                   {"WAYLAND_DISPLAY", ""},
                   {"WAYLAND_SOCKET", ""},
                   {"SDL_VIDEODRIVER", ""},
                   {"XDG_RUNTIME_DIR", ""}},
                  dir.path(), dir.path());
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.wait(milliseconds(60000)), 1);
  const std::string err = program.err();
  EXPECT_EQ(err.rfind("boardvue: no window display: ", 0), 0u) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

}  // namespace
}  // namespace boardvue::testing
