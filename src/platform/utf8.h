// Code page 437 bytes as UTF-8 text.
#pragma once

#include <string>

namespace boardvue::platform {

void append_utf8(std::string& out, char32_t code);
// Byte 0 becomes a blank, as it shows on the PC screen.
void append_cp437(std::string& out, unsigned char byte);

}  // namespace boardvue::platform
