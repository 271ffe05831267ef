// The terminal display as a plugin, loaded only when it is chosen.
#include "platform/plugin.h"
#include "platform/terminal/terminal_display.h"

extern "C" boardvue::platform::Device* boardvue_create_display(const char** error) {
  return boardvue::platform::terminal::create_terminal_display(error);
}
