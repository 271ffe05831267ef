#include "platform/terminal/terminal_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace boardvue::platform::terminal {
namespace {

// Read by the signal handlers, so plain data set up before they are installed.
int input = -1;
int output = -1;
termios saved_modes;
volatile std::sig_atomic_t modes_saved = 0;
volatile std::sig_atomic_t in_alternate_screen = 0;
volatile std::sig_atomic_t resized = 0;
// Why the input ended: the error of the failed read or wait, 0 for the end of input.
int input_error = 0;
// The resize handler writes a byte here, so that a key wait wakes even when the signal came
// just before it began to wait.
int wake_pipe[2] = {-1, -1};

constexpr char restore_main[] = "\x1b[0m\x1b[?25h";
// Line wrap is off only while the caption row is written, but a signal may come then.
constexpr char restore_alternate[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

// Continues after short writes and EINTR; any other error drops the rest without a report.
void write_raw(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t done = ::write(output, bytes, length);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    bytes += done;
    length -= std::size_t(done);
  }
}

void on_resize(int) {
  // The handler may run between a failed call and the test of its errno, so errno must come out
  // unchanged.
  const int saved_errno = errno;
  resized = 1;
  if (wake_pipe[1] >= 0) {
    const char byte = 1;
    // The pipe does not block: when it is full the write fails, and the bytes already in it wake
    // the poll just as well.
    [[maybe_unused]] const ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

void on_fatal_signal(int signal_number) {
  const int saved_errno = errno;
  restore_terminal();
  errno = saved_errno;
  // The handler was reset to the default, so this ends the program as the signal would have.
  std::raise(signal_number);
}

void install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction previous {};
  if (sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
    return;  // the user asked for it to be ignored (nohup)
  }
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

bool same_terminal(int fd, const struct stat& terminal) {
  struct stat info;
  return ::isatty(fd) && ::fstat(fd, &info) == 0 && info.st_rdev == terminal.st_rdev;
}

}  // namespace

int terminal_output(int input_fd, int output_fd, const char** error) {
  struct stat keys;
  if (!::isatty(input_fd) || ::fstat(input_fd, &keys) != 0) {
    *error = "standard input is not a terminal";
    return -1;
  }
  if (::isatty(output_fd)) return output_fd;
  // The controlling terminal, else the input's own device: the one the keys come from. It
  // stays open for the rest of the run, as the display does.
  const char* input_name = ::ttyname(input_fd);
  for (const char* name : {"/dev/tty", input_name}) {
    if (!name) continue;
    const int fd = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && same_terminal(fd, keys)) return fd;
    if (fd >= 0) ::close(fd);
  }
  *error = "standard output is not a terminal, and that of standard input cannot be opened";
  return -1;
}

bool open_terminal(int input_fd, int output_fd, const char** error) {
  if (!::isatty(input_fd) || !::isatty(output_fd)) {
    *error = "standard input and output are not a terminal";
    return false;
  }
  termios modes;
  if (::tcgetattr(input_fd, &modes) != 0) {
    *error = "the terminal's modes cannot be read";
    return false;
  }
  input = input_fd;
  output = output_fd;
  saved_modes = modes;
  // Set before the modes change, so a restore is possible from then on; a failed tcsetattr takes
  // it back.
  modes_saved = 1;
  modes.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  // Without ISIG, Ctrl+C arrives as a byte for the decoder instead of raising SIGINT.
  modes.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // Without output processing a newline no longer returns to the first column, so lines have to
  // end in "\r\n".
  modes.c_oflag &= ~tcflag_t(OPOST);
  modes.c_cflag |= CS8;
  // A read returns as soon as one byte is there; timeouts come from poll instead.
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  if (::tcsetattr(input_fd, TCSANOW, &modes) != 0) {
    modes_saved = 0;
    *error = "the terminal cannot be put in raw mode";
    return false;
  }
  return true;
}

void restore_terminal() {
  if (!modes_saved) return;
  // Cleared first, so a second call returns at once.
  modes_saved = 0;
  if (in_alternate_screen) {
    write_raw(restore_alternate, sizeof restore_alternate - 1);
  } else {
    write_raw(restore_main, sizeof restore_main - 1);
  }
  in_alternate_screen = 0;
  ::tcsetattr(input, TCSANOW, &saved_modes);
}

void install_terminal_guards() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(restore_terminal);
  // SA_RESETHAND puts the default action back before the handler runs, and SA_NODEFER leaves the
  // signal unblocked, so the raise at its end takes effect.
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    install(signal_number, on_fatal_signal, SA_RESETHAND | SA_NODEFER);
  }
  for (const int signal_number : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    install(signal_number, on_fatal_signal, SA_RESETHAND | SA_NODEFER);
  }
  watch_resizes();
}

void watch_resizes() {
  // Without a pipe, resizes are still noted, and a signal that arrives during poll still
  // interrupts it.
  if (wake_pipe[0] < 0 && ::pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
  }
  install(SIGWINCH, on_resize, SA_RESTART);
}

void set_alternate_screen(bool on) {
  in_alternate_screen = on ? 1 : 0;
}

bool take_resize() {
  if (!resized) return false;
  // Cleared before the caller reads the size, so a later resize is noted anew; several before one
  // call count as one.
  resized = 0;
  return true;
}

TerminalSize terminal_size() {
  TerminalSize size;
  winsize window{};
  if (::ioctl(output, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0) {
    size.columns = window.ws_col;
    size.rows = window.ws_row;
    if (window.ws_xpixel > 0 && window.ws_ypixel > 0) {
      // Whole pixels only: 805 pixels over 80 columns give 10.
      size.cell_pixel_width = window.ws_xpixel / window.ws_col;
      size.cell_pixel_height = window.ws_ypixel / window.ws_row;
    }
  }
  return size;
}

ReadResult read_input(unsigned char* buffer, int size, int timeout_ms, int& count) {
  count = 0;
  pollfd waiting[2] = {{input, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  const int ready = ::poll(waiting, wake_pipe[0] >= 0 ? 2 : 1, timeout_ms);
  if (ready < 0 && errno == EINTR) return ReadResult::interrupted;
  if (ready < 0) {
    input_error = errno;
    return ReadResult::ended;
  }
  if (ready == 0) return ReadResult::timeout;
  if (wake_pipe[0] >= 0 && (waiting[1].revents & POLLIN)) {
    char drained[64];
    while (::read(wake_pipe[0], drained, sizeof drained) > 0) {
    }
    return ReadResult::interrupted;
  }
  const ssize_t got = ::read(input, buffer, std::size_t(size));
  if (got < 0) {
    if (errno == EINTR) return ReadResult::interrupted;
    if (errno == EAGAIN) return ReadResult::timeout;
    // A hung-up terminal answers a read with EIO or with the end of input, as the timing goes.
    input_error = errno == EIO ? 0 : errno;
    return ReadResult::ended;
  }
  if (got == 0) {
    input_error = 0;
    return ReadResult::ended;
  }
  count = int(got);
  return ReadResult::bytes;
}

void write_output(std::string_view bytes) {
  write_raw(bytes.data(), bytes.size());
}

// Exit handlers and flushed buffers would only write to the dead terminal.
void end_with_lost_terminal() {
  // The hang-up's SIGHUP may still be on its way; the ending is this one or that, never half each.
  sigset_t hang_up;
  sigemptyset(&hang_up);
  sigaddset(&hang_up, SIGHUP);
  sigprocmask(SIG_BLOCK, &hang_up, nullptr);
  modes_saved = 0;
  char line[160];
  const int length = std::snprintf(line, sizeof line, "boardvue: the terminal has gone away (%s)\n",
                                   input_error ? std::strerror(input_error) : "its input ended");
  if (length > 0) {
    [[maybe_unused]] const ssize_t ignored =
        ::write(STDERR_FILENO, line, std::min(std::size_t(length), sizeof line - 1));
  }
  ::_exit(1);
}

}  // namespace boardvue::platform::terminal
