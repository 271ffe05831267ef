// The terminal display's cost of one forward step: bytes written and time to render them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "platform/framebuffer.h"
#include "platform/terminal/frame_renderer.h"
#include "replay_setup.h"

using namespace boardvue;
using namespace boardvue::bench;
namespace terminal = boardvue::platform::terminal;

namespace {

void BM_TerminalStep(benchmark::State& state) {
  const auto mode = static_cast<terminal::ColourMode>(state.range(0));
  std::size_t bytes = 0, most = 0;
  std::int64_t steps = 0;
  std::string out;
  for (auto _ : state) {
    state.PauseTiming();
    terminal::SymbolRenderer renderer(mode);
    load(long_game);
    show_replay_screen();
    out.clear();
    renderer.render(platform::framebuffer(), 100, 35, 0, 0, out);
    state.ResumeTiming();
    while (can_step_forward()) {
      state.PauseTiming();
      step_forward();
      out.clear();
      state.ResumeTiming();
      renderer.render(platform::framebuffer(), 100, 35, 0, 0, out);
      bytes += out.size();
      most = std::max(most, out.size());
      ++steps;
    }
  }
  state.counters["per_step"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_step"] = static_cast<double>(bytes) / static_cast<double>(steps);
  state.counters["most_bytes"] = static_cast<double>(most);
}
BENCHMARK(BM_TerminalStep)
    ->Arg(static_cast<int>(terminal::ColourMode::ansi16))
    ->Arg(static_cast<int>(terminal::ColourMode::indexed256))
    ->Arg(static_cast<int>(terminal::ColourMode::truecolour))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return run_in_scratch_copy(argc, argv);
}
