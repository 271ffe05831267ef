// The commands of chxtool, each given its parsed command line.
#pragma once

#include <string>
#include <vector>

namespace boardvue::chxtool {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failed = 1;  // some input had an error
inline constexpr int exit_usage = 2;

struct Arguments {
  std::vector<std::string> files;
  std::string out;  // -o
  bool force = false;
  int ply = -1;  // --ply; -1: the last
};

// Writes `text` to `path` whole or not at all; an empty string, or why it could not.
std::string write_whole_file(const std::string& path, const std::string& text);

int run_import(const Arguments& args);
int run_export(const Arguments& args);
int run_check(const Arguments& args);
int run_render(const Arguments& args);

}  // namespace boardvue::chxtool
