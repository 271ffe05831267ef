// In-process figures: a step forward and back, a load, the whole screen, a snapshot.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "control/game_state.h"
#include "control/program.h"
#include "display/screen.h"
#include "gamefile/loader.h"
#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "position/board.h"
#include "position/decoder.h"
#include "replay/key_loop.h"
#include "replay/stepping.h"

using namespace boardvue;

namespace {

// A real game of 44 moves (88 half-moves), from the sample games.
constexpr char long_game[] = "kasparv.chx";

void quiet_display() {
  platform::install_display(std::make_unique<platform::HeadlessDisplay>(
      platform::ByteInput(std::string(64, '\n')), platform::HeadlessDisplay::Options{},
      [](std::string_view) {}));
}

void load(const char* name) {
  reset_game_state();
  load_name = name;
  load_game_file();
  if (game_loaded != 'y') std::abort();
}

void show_replay_screen() {
  if (!platform::graphics_on()) enter_graphics();
  draw_screen();
  draw_all_pieces();
  std::snprintf(played_moves[0].text, sizeof played_moves[0].text, "%s", dummy_entry);
  played_count = 1;
  played_top = 0;
}

bool can_step_forward() {
  return replay_stop != 'y' && error_flag == 'n' && current_line + 1 < line_count;
}

void BM_ForwardStep(benchmark::State& state) {
  std::int64_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    load(long_game);
    show_replay_screen();
    state.ResumeTiming();
    while (can_step_forward()) {
      step_forward();
      ++steps;
    }
  }
  if (error_flag != 'n') state.SkipWithError("the game did not replay to its end");
  state.counters["per_step"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ForwardStep)->Unit(benchmark::kMicrosecond);

void BM_BackStep(benchmark::State& state) {
  std::int64_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    load(long_game);
    show_replay_screen();
    while (can_step_forward()) step_forward();
    state.ResumeTiming();
    while (played_top >= 2 && error_flag == 'n') {
      step_back();
      ++steps;
    }
  }
  state.counters["per_step"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BackStep)->Unit(benchmark::kMicrosecond);

void BM_Load150Lines(benchmark::State& state) {
  {
    std::ofstream out("bench150.chx");
    out << ">A game of 150 lines\n";
    for (int i = 1; i <= 150; ++i) out << i << ". Nf3 Nf6\n";
  }
  for (auto _ : state) {
    load("bench150.chx");
    benchmark::DoNotOptimize(line_count);
  }
}
BENCHMARK(BM_Load150Lines)->Unit(benchmark::kMicrosecond);

void BM_DrawScreen(benchmark::State& state) {
  load(long_game);
  enter_graphics();
  for (auto _ : state) {
    draw_screen();
    draw_all_pieces();
  }
}
BENCHMARK(BM_DrawScreen)->Unit(benchmark::kMicrosecond);

void BM_Snapshot(benchmark::State& state) {
  load(long_game);
  show_replay_screen();
  const std::string base = (std::filesystem::temp_directory_path() / "boardvue-bench").string();
  for (auto _ : state) {
    platform::write_png(platform::framebuffer(), base + ".png");
    platform::write_text_dump(platform::framebuffer(), base + ".txt");
  }
  std::filesystem::remove(base + ".png");
  std::filesystem::remove(base + ".txt");
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Work on a copy of the sample games, so nothing is written beside the sources.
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
