// In-process figures: a step forward and back, a load, the whole screen, a snapshot.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/framebuffer.h"
#include "platform/snapshot.h"
#include "replay/replay_start.h"
#include "replay_setup.h"

using namespace boardvue;

namespace {

using namespace boardvue::bench;

void BM_ForwardStep(benchmark::State& state) {
  std::int64_t steps = 0;
  for (auto _ : state) {
    // Loading and the first drawing are untimed; the figure covers the stepping loop alone.
    state.PauseTiming();
    load(long_game);
    show_replay_screen();
    state.ResumeTiming();
    while (can_step_forward()) {
      step_forward();
      ++steps;
    }
  }
  // can_step_forward also turns false on an error, so a loop cut short would otherwise report a
  // figure for part of the game.
  if (error_flag != 'n') state.SkipWithError("the game did not replay to its end");
  // Rate and invert together give time per step: 88 steps in 0.88 ms show as 10 microseconds.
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
    // Goes back until fewer than two entries are left in played_top, or an error ends the run.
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
    // The stream closes with this block, which flushes the text before the first load reads it.
    std::ofstream out("bench150.chx");
    out << ">A game of 150 lines\n";
    for (int i = 1; i <= 150; ++i) out << i << ". Nf3 Nf6\n";
  }
  for (auto _ : state) {
    load("bench150.chx");
    // Marks the loaded result as used, so the optimiser must keep it.
    benchmark::DoNotOptimize(line_count);
  }
}
BENCHMARK(BM_Load150Lines)->Unit(benchmark::kMicrosecond);

void BM_DrawScreen(benchmark::State& state) {
  load(long_game);
  // Only graphics mode is entered here, as the timed loop does its own drawing.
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
  // Both files are overwritten in each iteration and removed once, after the timed loop.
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
  return boardvue::bench::run_in_scratch_copy(argc, argv);
}
