// The terminal display's cost of one forward step: bytes written and time to render them, in
// each way of drawing the screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/framebuffer.h"
#include "platform/terminal/frame_renderer.h"
#include "platform/terminal/image_output.h"
#include "replay_setup.h"

using namespace boardvue;
using namespace boardvue::bench;
namespace terminal = boardvue::platform::terminal;

namespace {

// A terminal of 100x35 cells, of the given size in pixels.
struct Terminal {
  // Both are zero for the symbol renderer, which is run without a pixel size.
  int cell_width, cell_height;
};

void run_steps(benchmark::State& state,
               const std::function<std::unique_ptr<terminal::FrameRenderer>()>& make,
               Terminal terminal) {
  // The sum over the timed frames, and the largest single one of them.
  std::size_t bytes = 0, most = 0;
  std::int64_t steps = 0;
  std::string out;
  for (auto _ : state) {
    state.PauseTiming();
    // A new renderer for each iteration, so nothing it may keep about earlier frames carries over
    // from the last game.
    const auto renderer = make();
    load(long_game);
    show_replay_screen();
    out.clear();
    // The opening screen is rendered untimed and its bytes are cleared before the next frame, so
    // the counters cover only frames that follow a step.
    renderer->render(platform::framebuffer(), 100, 35, terminal.cell_width, terminal.cell_height,
                     out);
    state.ResumeTiming();
    while (can_step_forward()) {
      // Making the move is left out of the timing; BM_ForwardStep measures that. Clearing the
      // buffer here makes out.size() the bytes of one frame.
      state.PauseTiming();
      step_forward();
      out.clear();
      state.ResumeTiming();
      renderer->render(platform::framebuffer(), 100, 35, terminal.cell_width, terminal.cell_height,
                       out);
      bytes += out.size();
      most = std::max(most, out.size());
      ++steps;
    }
  }
  state.counters["per_step"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // A mean over all iterations: 880000 bytes in 88 steps give 10000.
  state.counters["bytes_per_step"] = static_cast<double>(bytes) / static_cast<double>(steps);
  state.counters["most_bytes"] = static_cast<double>(most);
}

void BM_TerminalStep(benchmark::State& state) {
  // Benchmark arguments are integers, so the enumerator is cast on registration and back here.
  const auto mode = static_cast<terminal::ColourMode>(state.range(0));
  run_steps(state, [mode] { return std::make_unique<terminal::SymbolRenderer>(mode); }, {0, 0});
}
BENCHMARK(BM_TerminalStep)
    ->Arg(static_cast<int>(terminal::ColourMode::ansi16))
    ->Arg(static_cast<int>(terminal::ColourMode::indexed256))
    ->Arg(static_cast<int>(terminal::ColourMode::truecolour))
    ->Unit(benchmark::kMillisecond);

// Images at 1x (8x16 cells) and 2x (16x32 cells, as on a large display).
void BM_TerminalImageStep(benchmark::State& state) {
  const auto mode = static_cast<terminal::GraphicsMode>(state.range(0));
  const int scale = static_cast<int>(state.range(1));
  // With 100x35 cells, scale 1 makes a picture area of 800x560 pixels and scale 2 one of
  // 1600x1120.
  run_steps(state, [mode] { return std::make_unique<terminal::ImageRenderer>(mode); },
            {8 * scale, 16 * scale});
}
// Each pair is the graphics mode, then the scale, in the order range(0) and range(1) read them.
BENCHMARK(BM_TerminalImageStep)
    ->Args({static_cast<int>(terminal::GraphicsMode::sixel), 1})
    ->Args({static_cast<int>(terminal::GraphicsMode::sixel), 2})
    ->Args({static_cast<int>(terminal::GraphicsMode::kitty), 1})
    ->Args({static_cast<int>(terminal::GraphicsMode::kitty), 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return run_in_scratch_copy(argc, argv);
}
