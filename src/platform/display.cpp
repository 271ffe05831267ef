/*
 * Keeps the one display of the process and decides which kind it is. The first call of display()
 * builds it from BOARDVUE_DISPLAY unless install_display() has already put one in place. A choice
 * that cannot be met ends the process with status 1 instead of falling back to another display.
 */
#include "platform/display.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/headless.h"
#include "platform/plugin.h"

namespace boardvue::platform {
namespace {

std::unique_ptr<Device>& current() {
  static std::unique_ptr<Device> installed;
  return installed;
}

std::unique_ptr<Device> make_headless(bool has_graphics) {
  return std::make_unique<HeadlessDisplay>(ByteInput(STDIN_FILENO),
                                           headless_options_from_environment(has_graphics));
}

}  // namespace

Device& display() {
  if (!current()) current() = make_display_from_environment();
  return *current();
}

void install_display(std::unique_ptr<Device> display) {
  // Destroys the device held before, so a reference from an earlier display() call must not be
  // used after this.
  current() = std::move(display);
}

std::unique_ptr<Device> make_display_from_environment() {
  const char* chosen = std::getenv("BOARDVUE_DISPLAY");
  const std::string name = chosen ? chosen : "";
  if (name == "headless") return make_headless(true);
  if (name == "text") return make_headless(false);
  std::string error;
  if (name == "window" || name == "terminal") {
    if (auto plugin = load_display_plugin(name, error)) return plugin;
    // The user asked for something this machine cannot give.
    std::fprintf(stderr, "boardvue: no %s display: %s\n", name.c_str(), error.c_str());
    std::exit(1);
  }
  if (!name.empty()) {
    std::fprintf(stderr,
                 "boardvue: unknown BOARDVUE_DISPLAY '%s' (window, terminal, headless or text)\n",
                 name.c_str());
    std::exit(1);
  }
  // With no choice made, input from a pipe or file gets the headless display before any plugin is
  // tried.
  if (!isatty(STDIN_FILENO)) return make_headless(true);
  if (auto window = load_display_plugin("window", error)) return window;
  // Kept apart from the window's error so that the final message can give both reasons.
  std::string terminal_error;
  if (auto terminal = load_display_plugin("terminal", terminal_error)) return terminal;
  // All that is left is text, whose menu only leads to the refusal of the replay: better said
  // now, before anything is shown.
  std::fprintf(stderr, "boardvue: cannot replay here: no window (%s), no terminal display (%s)\n",
               error.c_str(), terminal_error.c_str());
  std::exit(1);
}

}  // namespace boardvue::platform
