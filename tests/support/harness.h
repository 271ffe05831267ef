// Shared helpers: a headless session in-process, the built program run end to end, scratch
// directories and PNG decoding.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace boardvue::testing {

// What exit_program throws while a Session is active.
struct ProgramExit {
  int status;
};

// Installs a headless display fed from `keys`, capturing the console output.
class Session {
 public:
  explicit Session(std::string keys = {}, bool has_graphics = true,
                   std::string snapshot_prefix = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& output() const { return output_; }
  void clear_output() { output_.clear(); }

 private:
  std::string output_;
};

// A fresh directory, removed with everything in it at the end of the scope.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// Makes a directory the working directory for the scope.
class WorkingDir {
 public:
  explicit WorkingDir(const std::filesystem::path& dir);
  ~WorkingDir();

 private:
  std::filesystem::path previous_;
};

struct RunResult {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  bool timed_out = false;
  std::string out;
  std::string err;
};

// Runs the built boardvue in `cwd` with `input` on standard input.
RunResult run_boardvue(const std::vector<std::string>& args, const std::string& input,
                       const std::filesystem::path& cwd,
                       const std::map<std::string, std::string>& env = {});

// Runs any command the same way (the headless display chosen, `env` added).
RunResult run_command(std::vector<std::string> argv, const std::string& input,
                      const std::filesystem::path& cwd,
                      const std::map<std::string, std::string>& env = {});

struct Image {
  int width = 0, height = 0;
  int bit_depth = 0, colour_type = -1;
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::vector<std::uint8_t> pixels;  // palette indices
  std::uint8_t at(int x, int y) const { return pixels[y * width + x]; }
};

// Decodes an indexed PNG; fails the test when it cannot.
Image read_png(const std::filesystem::path& path);

// Any PNG as 8-bit RGB, three bytes a pixel (a browser's screenshot); fails the test when it
// cannot be decoded.
struct RgbPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};
RgbPicture read_png_rgb(const std::filesystem::path& path);

std::string read_file(const std::filesystem::path& path);

// Forward steps a replay of `game_file` takes from START onto RETURN: one per comment line
// (the begin line too), two per move pair (Black's missing move is a step too), one onto
// FINISH and one from it.
int steps_to_the_end(const std::string& game_file);

// What games/ ships, support files first, by the build's list; never a scan of the folder,
// where a user's exports and games may lie beside them.
std::vector<std::string> shipped_files();
std::vector<std::string> sample_games();
// Copies what games/ ships into `dir`.
void copy_shipped_files(const std::filesystem::path& dir);

// Installs this build under `prefix` with cmake --install.
RunResult install_build(const std::filesystem::path& prefix);

}  // namespace boardvue::testing
