#include "platform/display.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/headless.h"

namespace boardvue::platform {
namespace {

std::unique_ptr<Display>& current() {
  static std::unique_ptr<Display> installed;
  return installed;
}

std::unique_ptr<Display> make_headless(bool has_graphics) {
  return std::make_unique<HeadlessDisplay>(ByteInput(STDIN_FILENO),
                                           headless_options_from_environment(has_graphics));
}

}  // namespace

Display& display() {
  if (!current()) current() = make_display_from_environment();
  return *current();
}

void install_display(std::unique_ptr<Display> display) { current() = std::move(display); }

std::unique_ptr<Display> make_display_from_environment() {
  const char* chosen = std::getenv("BOARDVUE_DISPLAY");
  const std::string name = chosen ? chosen : "";
  if (name == "headless") return make_headless(true);
  if (name == "text") return make_headless(false);
  if (!name.empty()) {
    std::fprintf(stderr,
                 "boardvue: unknown BOARDVUE_DISPLAY '%s' (window, terminal, headless or text)\n",
                 name.c_str());
    std::exit(1);
  }
  if (!isatty(STDIN_FILENO)) return make_headless(true);
  std::fprintf(stderr,
               "boardvue: the window and terminal displays are not built yet; using 'text'\n");
  return make_headless(false);
}

}  // namespace boardvue::platform
