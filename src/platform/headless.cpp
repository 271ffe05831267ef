#include "platform/headless.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/snapshot.h"

namespace boardvue::platform {
namespace {

bool output_lost = false;

// The transcript is what a headless run is for: a run that cannot write it ends, once said.
void lose_output(int error) {
  if (output_lost) return;
  output_lost = true;
  std::fprintf(stderr, "boardvue: cannot write to standard output: %s\n", std::strerror(error));
  exit_program(1);
}

// What is still buffered when the program ends is written then, and exit would hide a failure
// of that write; so would a flush before it, which leaves the error mark on the stream.
void flush_at_exit() {
  if (output_lost) return;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return;
  output_lost = true;
  std::fprintf(stderr, "boardvue: cannot write to standard output: %s\n",
               errno != 0 ? std::strerror(errno) : "a write failed");
  std::_Exit(1);
}

}  // namespace

std::optional<unsigned char> ByteInput::next() {
  if (position_ < buffer_.size()) return static_cast<unsigned char>(buffer_[position_++]);
  if (fd_ < 0 || ended_) return std::nullopt;
  if (std::fflush(stdout) != 0) lose_output(errno);
  char chunk[4096];
  ssize_t got;
  do {
    got = ::read(fd_, chunk, sizeof chunk);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    ended_ = true;
    return std::nullopt;
  }
  buffer_.assign(chunk, static_cast<std::size_t>(got));
  position_ = 1;
  return static_cast<unsigned char>(buffer_[0]);
}

HeadlessDisplay::HeadlessDisplay(ByteInput input, Options options, Output output)
    : input_(std::move(input)), options_(std::move(options)), output_(std::move(output)) {
  if (!output_) {
    output_ = [](std::string_view text) {
      if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) lose_output(errno);
    };
    static const bool checked_at_exit = std::atexit(flush_at_exit) == 0;
    (void)checked_at_exit;
  }
}

void HeadlessDisplay::write_text(std::string_view text) {
  output_(text);
}

void HeadlessDisplay::clear_text() {
  output_("\f");
}

std::optional<unsigned char> HeadlessDisplay::read_key(KeyRead) {
  return input_.next();
}

std::optional<std::string> HeadlessDisplay::read_line() {
  std::string line;
  for (;;) {
    const auto byte = input_.next();
    if (!byte) {
      // Input that ends inside a line still gives that line; nullopt means there was nothing left
      // at all.
      if (line.empty()) return std::nullopt;
      break;
    }
    if (*byte == '\n') break;
    line += static_cast<char>(*byte);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  output_(line);
  output_("\n");
  return line;
}

bool HeadlessDisplay::enter_graphics() {
  return options_.has_graphics;
}

void HeadlessDisplay::present(const Framebuffer& screen) {
  if (options_.snapshot_prefix.empty()) return;
  char number[16];
  std::snprintf(number, sizeof number, "-%04d", ++snapshot_count_);
  const std::string base = options_.snapshot_prefix + number;
  const bool written = write_png(screen, base + ".png") && write_text_dump(screen, base + ".txt");
  if (!written && !snapshot_failed_) {
    // Once: a run that cannot write its snapshots should say so, but not on every key.
    std::fprintf(stderr, "boardvue: cannot write the snapshot %s.png\n", base.c_str());
    snapshot_failed_ = true;
  }
}

HeadlessDisplay::Options headless_options_from_environment(bool has_graphics) {
  HeadlessDisplay::Options options;
  options.has_graphics = has_graphics;
  if (const char* prefix = std::getenv("BOARDVUE_SNAPSHOT")) options.snapshot_prefix = prefix;
  return options;
}

}  // namespace boardvue::platform
