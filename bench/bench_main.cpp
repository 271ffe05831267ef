#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "replay_setup.h"

namespace boardvue::bench {

int run_in_scratch_copy(int argc, char** argv) {
  std::string scratch = (std::filesystem::temp_directory_path() / "boardvue-bench-XXXXXX").string();
  if (!::mkdtemp(scratch.data())) return 1;
  std::filesystem::copy(BOARDVUE_GAMES_DIR, scratch);
  std::filesystem::current_path(scratch);
  quiet_display();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(scratch);
  return 0;
}

}  // namespace boardvue::bench
