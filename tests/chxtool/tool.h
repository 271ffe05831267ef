// Running the built chxtool, and pgn-extract as an independent reader of PGN.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"

namespace boardvue::chxtool::testing {

using boardvue::testing::RunResult;
using boardvue::testing::ScratchDir;

inline RunResult chxtool(std::vector<std::string> args, const std::filesystem::path& cwd) {
  args.insert(args.begin(), CHXTOOL_EXE);
  return boardvue::testing::run_command(args, "", cwd);
}

inline std::filesystem::path fixture(const std::string& name) {
  return std::filesystem::path(BOARDVUE_FIXTURES_DIR) / "chxtool" / name;
}

// The games of a PGN file as pgn-extract reads them: one line of long algebraic moves each,
// without the result; `complaints` receives what it says about the file.
inline std::vector<std::string> long_algebraic(const std::filesystem::path& pgn,
                                               std::string* complaints = nullptr) {
  ScratchDir dir;
  const auto out = dir.path() / "moves.txt";
  const RunResult r = boardvue::testing::run_command(
      {"/usr/games/pgn-extract", "-s", "-Wlalg", "--notags", "-C", "-N", "-V", "-w10000",
       std::filesystem::absolute(pgn).string(), "-o", out.string()},
      "", dir.path());
  if (complaints) *complaints = r.err;
  std::vector<std::string> games;
  const std::string text = boardvue::testing::read_file(out);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    line.erase(line.find_last_of(' ') == std::string::npos ? 0 : line.find_last_of(' '));
    games.push_back(line);
  }
  return games;
}

inline std::vector<std::filesystem::path> files_in(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace boardvue::chxtool::testing
