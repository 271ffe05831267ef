/*
 * Passes text, key reads and screen modes on to the current display and ends the process. The
 * graphics flag ties these together: it is set once the display has entered graphics, makes a key
 * read show the framebuffer first, and tells the exit path what to undo. A read that yields
 * nothing also ends the program.
 */
#include "platform/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/display.h"
#include "platform/framebuffer.h"

namespace boardvue::platform {
namespace {

bool in_graphics = false;
std::function<void(int)> exit_handler;

unsigned char key_or_exit(KeyRead kind) {
  // Drawing is shown when the program waits for a key; a scan code belongs to the same key and
  // needs no second showing.
  if (kind == KeyRead::first && in_graphics) display().present(framebuffer());
  const auto key = display().read_key(kind);
  if (!key) exit_program(0);
  return *key;
}

}  // namespace

void console_write(std::string_view text) {
  display().write_text(text);
}

void console_printf(const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up `args`, so formatting a longer text needs a copy.
  va_copy(again, args);
  const int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return;
  }
  // The NUL takes a byte: 255 characters fit, 256 go to the heap.
  if (static_cast<std::size_t>(length) < sizeof small) {
    va_end(again);
    display().write_text(std::string_view(small, length));
    return;
  }
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.pop_back();
  display().write_text(text);
}

void console_clear() {
  display().clear_text();
}

unsigned char read_key() {
  return key_or_exit(KeyRead::first);
}
unsigned char read_scan_code() {
  return key_or_exit(KeyRead::scan_code);
}

// `size` must be at least 1, or size - 1 wraps; with 4, "abcdef" becomes "abc".
void read_line(char* buffer, std::size_t size) {
  const auto line = display().read_line();
  if (!line) exit_program(0);
  // A NUL ends the text there, as it would in the PC's line buffer.
  const std::size_t text_length = std::min(std::strlen(line->c_str()), size - 1);
  std::memcpy(buffer, line->data(), text_length);
  buffer[text_length] = '\0';
}

bool enter_graphics() {
  if (!display().enter_graphics()) return false;
  framebuffer().clear();
  in_graphics = true;
  return true;
}

void leave_graphics() {
  if (!in_graphics) return;
  in_graphics = false;
  display().leave_graphics();
}

bool graphics_on() {
  return in_graphics;
}

void clear_graphics() {
  framebuffer().clear();
}

void exit_program(int status) {
  // Comes before the handler, which leaves by a throw or jump and would skip it.
  leave_graphics();
  if (exit_handler) exit_handler(status);
  std::fflush(stdout);
  std::exit(status);
}

void set_exit_handler(std::function<void(int)> handler) {
  exit_handler = std::move(handler);
}

}  // namespace boardvue::platform
