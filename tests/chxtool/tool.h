// Running the built chxtool, and pgn-extract as an independent reader of PGN.
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// After `keys` forward keys boardvue highlights the game file's FINISH line (one key short of
// the end) and no line carries an error mark.
inline void expect_finish_after(const std::filesystem::path& game, int keys) {
  namespace fs = std::filesystem;
  ScratchDir run;
  fs::copy_file(game, run.path() / game.filename());
  const auto r = boardvue::testing::run_boardvue({game.filename().string()},
                                                 std::string(static_cast<std::size_t>(keys), 'd'),
                                                 run.path(), {{"BOARDVUE_SNAPSHOT", "shot"}});
  ASSERT_EQ(r.status, 0) << r.err;
  char name[32];
  std::snprintf(name, sizeof name, "shot-%04d.txt", keys + 1);
  const std::string screen = run.read(name);
  ASSERT_FALSE(screen.empty()) << game << ": no snapshot " << name;
  EXPECT_EQ(screen.find("ERR"), std::string::npos) << game << "\n" << screen;
  // The text dump: 30 rows of characters, an empty line, 30 rows of colours.
  const std::size_t finish = screen.find("*.....FINISH......*");
  ASSERT_NE(finish, std::string::npos) << game << "\n" << screen;
  const std::size_t row = std::count(screen.begin(), screen.begin() + finish, '\n');
  const std::size_t row_start = screen.rfind('\n', finish) + 1;
  const std::size_t column = screen.substr(row_start, finish - row_start).size();
  std::size_t colours = 0;
  for (std::size_t k = 0; k < row + 31; ++k) colours = screen.find('\n', colours) + 1;
  EXPECT_EQ(screen[colours + column], 'e') << game << ": FINISH is not highlighted\n" << screen;
}

// Runs of blanks and control characters as one blank, none at the ends: how a text is
// wrapped is not what is compared.
inline std::string one_blank(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = static_cast<unsigned char>(c) <= ' ' || c == 127;
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

inline std::vector<std::filesystem::path> files_in(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

inline constexpr char end_marker[] = "--- run over ---";

// What `script` (sh, with $0 the built chxtool and $1.. `args`) writes with a terminal for its
// standard output and standard error, read up to a line written after it (the text before
// that line).
inline std::string on_terminal(const std::string& script, const std::vector<std::string>& args,
                               const std::filesystem::path& cwd) {
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    const std::string whole = script + "; echo '" + end_marker + "'";
    std::vector<const char*> argv = {"/bin/sh", "-c", whole.c_str(), CHXTOOL_EXE};
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    ::execv(argv[0], const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (out.find(end_marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd ready = {master, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::string lines;  // the terminal ends lines with \r\n
  for (const char c : out) {
    if (c != '\r') lines += c;
  }
  const std::size_t end = lines.find(end_marker);
  EXPECT_NE(end, std::string::npos) << "the run did not end:\n" << lines;
  return lines.substr(0, end);
}

}  // namespace boardvue::chxtool::testing
