/*
 * Works byte by byte: printable ASCII and the cursor controls go out directly, with line feed
 * widened to CR LF, and append_cp437 encodes the rest, 0 and 127 included.
 */
#include "platform/terminal/text_output.h"

#include "platform/utf8.h"

namespace boardvue::platform::terminal {

void append_terminal_text(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') {
      out += "\r\n";
    } else if (byte == '\r' || byte == '\b' || byte == '\t' || (byte >= 32 && byte < 127)) {
      out += c;
    } else {
      append_cp437(out, byte);
    }
  }
}

}  // namespace boardvue::platform::terminal
