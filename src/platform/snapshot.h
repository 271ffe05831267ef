// Snapshots of the graphics screen: an indexed PNG and a dump of the text cells.
#pragma once

#include <string>

#include "platform/framebuffer.h"

namespace boardvue::platform {

// The screen as an indexed PNG; empty when it cannot be encoded, and then `why`, if given,
// says why.
std::string png_bytes(const Framebuffer& screen, std::string* why = nullptr);
bool write_png(const Framebuffer& screen, const std::string& path);
// 30 lines of characters, an empty line, 30 lines of colour digits.
std::string text_dump(const Framebuffer& screen);
bool write_text_dump(const Framebuffer& screen, const std::string& path);

}  // namespace boardvue::platform
