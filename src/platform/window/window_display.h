// The window display: one SDL window is the whole PC screen, text mode and graphics mode.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/window/key_map.h"
#include "platform/window/pane_view.h"
#include "platform/window/text_console.h"

namespace boardvue::platform {

class WindowDisplay : public Device {
 public:
  // Null with the reason in *error (a static text) when no window can be opened.
  static std::unique_ptr<WindowDisplay> open(const char** error,
                                             const char* pane_font = pane_font_file);
  ~WindowDisplay() override;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  void write_text(std::string_view text) override;
  void clear_text() override;
  std::optional<unsigned char> read_key(KeyRead kind) override;
  std::optional<std::string> read_line() override;
  bool enter_graphics() override;
  void leave_graphics() override;
  void present(const Framebuffer& screen) override;
  void set_caption(std::string_view caption) override;
  // In the title, in the caption's place.
  void show_note(std::string_view note) override;
  void set_game_pane(std::shared_ptr<const GamePane> pane) override;
  void show_pane_step(int step) override;
  // The window leaves the screen; SDL stays up.
  void close_window();

 private:
  // What a presented frame showed; a new frame is drawn only when this changes.
  struct Shown {
    const Framebuffer* source = nullptr;
    std::uint64_t version = 0;
    bool graphics = false;
    bool cursor = false;
    int cursor_row = 0;
    int cursor_column = 0;
    std::uint64_t pane = 0;
    bool operator==(const Shown&) const = default;
  };

  WindowDisplay() = default;
  bool create_window(const char** error);
  // False once the user has closed the window or pressed Ctrl+C.
  bool wait_for_key();
  unsigned char take_byte();
  void handle(const SDL_Event& event);
  void render();
  void convert(const Framebuffer& source, int height);
  void draw_cursor();
  void toggle_full_screen();
  void click(const SDL_MouseButtonEvent& button);
  void show_title();
  // Output pixels to the window's unit.
  double density() const;

  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;

  std::unique_ptr<TextConsole> console_ = std::make_unique<TextConsole>();
  bool graphics_ = false;
  const Framebuffer* screen_ = nullptr;  // the graphics screen, known from present()
  std::unique_ptr<std::array<std::uint32_t, screen_width* screen_height>> pixels_ =
      std::make_unique<std::array<std::uint32_t, screen_width * screen_height>>();
  Shown shown_;
  bool stale_ = true;  // the window needs drawing whatever it shows

  std::unique_ptr<PaneView> pane_;
  bool pane_shown_ = false;  // the last frame drew it
  // The step the keys a click queued lead to, while they wait to be taken.
  std::optional<int> clicked_step_;

  std::string caption_, note_;  // printable

  KeyMapper keys_;
  std::deque<unsigned char> pending_;
  bool ended_ = false;
};

// Where a picture of width x height goes in an output of out_width x out_height: the
// largest whole scale that fits, at least 1, centred.
SDL_Rect fit_integer_scaled(int out_width, int out_height, int width, int height);

// The PC screen and the pane in an output of that size. Where the screen, at the scale it
// takes alone, leaves `least_pane` pixels beside it, it moves to the left (still centred
// vertically) and the pane takes the rest; else it stays centred and the pane is empty.
struct OutputSplit {
  SDL_Rect screen;
  SDL_Rect pane;
};
OutputSplit split_for_pane(int out_width, int out_height, int least_pane);

// The pixel size of the pane's text beside a screen `screen_height` output pixels high, on an
// output of `density` pixels to the window's unit.
int pane_font_size(int screen_height, double density);

// The scale the window opens at on a desktop of that usable size.
int initial_scale(int desktop_width, int desktop_height);

}  // namespace boardvue::platform
