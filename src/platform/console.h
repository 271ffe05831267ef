// What the program asks of the PC: text console, keyboard, video mode, exit.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace boardvue::platform {

void console_write(std::string_view text);
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void console_clear();

// A key read without echo: the first byte of a key (0 announces an extended key) ...
unsigned char read_key();
// ... and the scan code that follows a 0.
unsigned char read_scan_code();
// A typed line with echo, without its line end, cut to size - 1 characters.
void read_line(char* buffer, std::size_t size);

bool enter_graphics();
void leave_graphics();
bool graphics_on();
void clear_graphics();

// Ends the program: leaves graphics mode first when it is on.
[[noreturn]] void exit_program(int status);
// Lets a harness end a run some other way than by ending the process; the handler must not
// return (it throws or jumps). An empty function restores the default.
void set_exit_handler(std::function<void(int)> handler);

}  // namespace boardvue::platform
