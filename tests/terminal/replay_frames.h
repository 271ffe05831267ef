// The frames of a short replay, as the program draws them, for tests of what a display shows.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "control/program.h"
#include "platform/display.h"
#include "platform/framebuffer.h"
#include "support/harness.h"

namespace boardvue::platform::terminal::testing {

// Keys in, frames out: the replay as the program runs it, one frame per key wait.
class RecordingDisplay : public Device {
 public:
  RecordingDisplay(std::string keys, std::vector<Framebuffer>& frames)
      : keys_(std::move(keys)), frames_(frames) {}
  void write_text(std::string_view) override {}
  void clear_text() override {}
  std::optional<unsigned char> read_key(KeyRead) override {
    if (next_ >= keys_.size()) return std::nullopt;
    return static_cast<unsigned char>(keys_[next_++]);
  }
  std::optional<std::string> read_line() override { return std::nullopt; }
  bool enter_graphics() override { return true; }
  void leave_graphics() override {}
  void present(const Framebuffer& frame) override { frames_.push_back(frame); }

 private:
  std::string keys_;
  std::size_t next_ = 0;
  std::vector<Framebuffer>& frames_;
};

// The program replaying `game_text` for `steps` forward steps (down arrows) on the display
// `make` builds from those keys.
inline void replay_on(const std::string& game_text, int steps,
                      const std::function<std::unique_ptr<Device>(const std::string&)>& make) {
  boardvue::testing::ScratchDir dir;
  dir.write("game.chx", game_text);
  boardvue::testing::Session session;
  std::string keys;
  for (int step = 0; step < steps; ++step) keys += std::string("\0P", 2);
  install_display(make(keys));
  boardvue::testing::WorkingDir cwd(dir.path());
  char program[] = "boardvue", game[] = "game.chx";
  char* argv[] = {program, game, nullptr};
  try {
    run_program(2, argv);
  } catch (const boardvue::testing::ProgramExit&) {
  }
}

// The frames of `steps` forward steps through `game_text`, the first screen included.
inline std::vector<Framebuffer> replay_frames_of(const std::string& game_text, int steps) {
  std::vector<Framebuffer> frames;
  replay_on(game_text, steps, [&](const std::string& keys) {
    return std::make_unique<RecordingDisplay>(keys, frames);
  });
  return frames;
}

// The frames of ten forward steps through a short game, the first screen included.
inline std::vector<Framebuffer> replay_frames() {
  return replay_frames_of("1. e4 e5\n2. Nf3 Nc6\n3. Bb5 a6\n4. Bxc6 dxc6\n5. O-O f6\n", 10);
}

}  // namespace boardvue::platform::terminal::testing
