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
#include "platform/window/text_console.h"

namespace boardvue::platform {

class WindowDisplay : public Device {
 public:
  // Null with the reason in *error (a static text) when no window can be opened.
  static std::unique_ptr<WindowDisplay> open(const char** error);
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

  KeyMapper keys_;
  std::deque<unsigned char> pending_;
  bool ended_ = false;
};

// Where a picture of width x height goes in an output of out_width x out_height: the
// largest whole scale that fits, at least 1, centred.
SDL_Rect fit_integer_scaled(int out_width, int out_height, int width, int height);

// The scale the window opens at on a desktop of that usable size.
int initial_scale(int desktop_width, int desktop_height);

}  // namespace boardvue::platform
