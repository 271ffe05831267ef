// The headless display: keys from a byte stream, console text to a byte stream, snapshots.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display.h"

namespace boardvue::platform {

// Bytes from a file descriptor, or from a string (for tests).
class ByteInput {
 public:
  explicit ByteInput(int fd) : fd_(fd) {}
  explicit ByteInput(std::string bytes) : fd_(-1), buffer_(std::move(bytes)) {}
  std::optional<unsigned char> next();

 private:
  int fd_;
  std::string buffer_;
  std::size_t position_ = 0;
  bool ended_ = false;
};

class HeadlessDisplay : public Device {
 public:
  using Output = std::function<void(std::string_view)>;

  struct Options {
    bool has_graphics = true;
    std::string snapshot_prefix;  // empty: no snapshots
  };

  // Writes to standard output when no output function is given.
  HeadlessDisplay(ByteInput input, Options options, Output output = {});

  void write_text(std::string_view text) override;
  void clear_text() override;
  std::optional<unsigned char> read_key(KeyRead kind) override;
  std::optional<std::string> read_line() override;
  bool enter_graphics() override;
  void leave_graphics() override {}
  void present(const Framebuffer& screen) override;

 private:
  ByteInput input_;
  Options options_;
  Output output_;
  int snapshot_count_ = 0;
  bool snapshot_failed_ = false;
};

// Options from BOARDVUE_SNAPSHOT.
HeadlessDisplay::Options headless_options_from_environment(bool has_graphics);

}  // namespace boardvue::platform
