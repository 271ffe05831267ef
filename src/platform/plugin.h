// The entry point of a display plugin (the window and terminal displays).
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"

namespace boardvue::platform {

// Each plugin exports this C symbol. It returns a new display, or null with a reason in
// *error (a static text) when the machine cannot give that display.
using CreateDisplay = Device* (*)(const char** error);
inline constexpr char create_display_symbol[] = "boardvue_create_display";

// Loads boardvue-NAME.so from beside the executable (or the install directory) and creates
// its display; null with the reason in `error` when either fails.
std::unique_ptr<Device> load_display_plugin(const std::string& name, std::string& error);

}  // namespace boardvue::platform
