/*
 * Runs the registered benchmarks inside a temporary directory filled with the shipped files, so
 * that relative file names resolve there. Copying, changing directory and installing the display
 * all come before the first benchmark, and the directory is deleted after the last.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "replay_setup.h"
#include "shipped_files.h"

namespace boardvue::bench {
namespace {

void copy_shipped_files(const std::filesystem::path& to) {
  const std::filesystem::path games = BOARDVUE_GAMES_DIR;
  for (const char* name : shipped_support_files) std::filesystem::copy(games / name, to / name);
  for (const char* name : shipped_sample_games) std::filesystem::copy(games / name, to / name);
}

}  // namespace

int run_in_scratch_copy(int argc, char** argv) {
  std::string scratch = (std::filesystem::temp_directory_path() / "boardvue-bench-XXXXXX").string();
  if (!::mkdtemp(scratch.data())) return 1;
  copy_shipped_files(scratch);
  std::filesystem::current_path(scratch);
  quiet_display();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Steps out first, so that the directory being deleted is not the current one.
  std::filesystem::current_path("/");
  std::filesystem::remove_all(scratch);
  return 0;
}

}  // namespace boardvue::bench
