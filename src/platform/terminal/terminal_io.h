// The terminal itself: raw mode, and getting it back to how the user had it, however the
// program ends.
#pragma once

#include <string_view>

namespace boardvue::platform::terminal {

// Takes the terminal on `input_fd` and `output_fd` into raw mode (no echo, no line editing, no
// signal keys); false, with the reason in *error, when they are not a terminal.
bool open_terminal(int input_fd, int output_fd, const char** error);
// Where the terminal on `input_fd` is drawn: `output_fd` when it is a terminal, else the
// terminal of the input opened anew (/dev/tty), for an output sent to a file or a pipe; -1,
// with the reason in *error, when the input is no terminal or its terminal cannot be opened.
int terminal_output(int input_fd, int output_fd, const char** error);
// Puts back the saved terminal modes, the cursor and the main screen; safe to call twice and
// from a signal handler.
void restore_terminal();
// Restores on exit, on SIGTERM, SIGHUP and SIGINT, and on a crash (then dies of the signal as
// it would have); watches resizes.
void install_terminal_guards();
// Notes each SIGWINCH for take_resize, and makes it wake a key wait.
void watch_resizes();

// Whether the restore has to leave the alternate screen too.
void set_alternate_screen(bool on);

// Whether the terminal was resized since the last call.
bool take_resize();

struct TerminalSize {
  int columns = 80, rows = 24;
  int cell_pixel_width = 0, cell_pixel_height = 0;  // 0 when the terminal does not say
};
TerminalSize terminal_size();

enum class ReadResult { bytes, timeout, interrupted, ended };
// Waits up to `timeout_ms` (-1: for ever) for input; `count` is what was read. A resize
// interrupts the wait. Raw input ends only when the terminal has gone.
ReadResult read_input(unsigned char* buffer, int size, int timeout_ms, int& count);

// Ends the program with status 1 and a line on standard error, after the input ended: the
// terminal is gone, so nothing more is written to it, not even the restore.
[[noreturn]] void end_with_lost_terminal();

void write_output(std::string_view bytes);

}  // namespace boardvue::platform::terminal
