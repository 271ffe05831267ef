// Entry point of boardvue-window.so.
#include <type_traits>

#include "platform/plugin.h"
#include "platform/window/window_display.h"

extern "C" boardvue::platform::Device* boardvue_create_display(const char** error) {
  return boardvue::platform::WindowDisplay::open(error).release();
}

// Fails the build when the function's signature no longer matches CreateDisplay, a mismatch that a
// lookup by name cannot detect.
static_assert(
    std::is_same_v<decltype(&boardvue_create_display), boardvue::platform::CreateDisplay>);
