// A private X server for a test, the X tools that drive it, and its screenshots.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace boardvue::testing {

using std::chrono::milliseconds;

// A process started with its output in files; killed at the end of the scope if still running.
class Process {
 public:
  // `program` is searched in PATH; `env` entries with empty values are removed.
  Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const std::filesystem::path& cwd, const std::filesystem::path& output_dir);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The exit status, or nothing when it has not ended within `timeout` (or died by a signal,
  // then -1).
  std::optional<int> wait(milliseconds timeout);
  bool running();
  std::string out() const;
  std::string err() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::filesystem::path out_, err_;
};

// Xvfb on a display number it picks itself, so that tests can run side by side.
class XServer {
 public:
  explicit XServer(const std::string& screen);  // e.g. "800x600x24"
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool running() const { return !display_.empty(); }
  const std::string& display() const { return display_; }  // ":N"
  const std::string& error() const { return error_; }
  // Ends the server with `signal_number` and waits until it is gone.
  void stop(int signal_number);

  struct ToolResult {
    std::optional<int> status;  // nothing: timed out
    std::string out;
    std::string err;
  };
  // Runs an X client (xdotool, xwd) against this server.
  ToolResult run(const std::vector<std::string>& argv, milliseconds timeout = milliseconds(60000));

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
  std::filesystem::path dir_;
};

// The environment that starts boardvue on this server's window display (and, under the
// sanitizers, with a renderer whose exit the leak check can judge).
std::map<std::string, std::string> window_program_env(const XServer& x);

// A true-colour picture, 0xRRGGBB per pixel.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Decodes an XWD dump (as xwd writes it); empty with the reason in `error` when it cannot.
RgbImage decode_xwd(const std::string& bytes, std::string& error);

bool write_rgb_png(const RgbImage& image, const std::filesystem::path& path);

}  // namespace boardvue::testing
