// The terminal display: text mode is the terminal itself, graphics mode its alternate screen
// drawn as images or as chafa's symbols, keys read from its escape sequences.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/terminal/frame_renderer.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/pane_output.h"
#include "platform/terminal/terminal_query.h"

namespace boardvue::platform::terminal {

class TerminalDisplay : public Device {
 public:
  // The terminal must already be open (open_terminal). `decoder` may hold keys typed before,
  // and the cell size the terminal told it.
  explicit TerminalDisplay(std::unique_ptr<FrameRenderer> renderer, KeyDecoder decoder = {});
  ~TerminalDisplay() override;

  void write_text(std::string_view text) override;
  void clear_text() override;
  std::optional<unsigned char> read_key(KeyRead kind) override;
  std::optional<std::string> read_line() override;
  bool enter_graphics() override;
  void leave_graphics() override;
  void present(const Framebuffer& frame) override;
  // Shown dim on the row under the graphics screen, where the terminal has one to spare.
  void set_caption(std::string_view caption) override;
  // On the caption's row, in the caption's place, not dimmed.
  void show_note(std::string_view note) override;
  void set_board_layout(const BoardLayout& layout) override;
  // From 120 columns on, in graphics mode: the pane at the right, the screen in the columns
  // left, laid out as it would be in a terminal that wide.
  void set_game_pane(std::shared_ptr<const GamePane> pane) override;
  void show_pane_step(int step) override;

 private:
  std::optional<unsigned char> next_key(bool meta_digits);
  // The terminal no longer shows what was drawn, caption included.
  void forget_screen();
  void draw(const Framebuffer& frame);
  void append_caption(int screen_columns, int columns, int rows, std::string& out);
  void append_pane(int screen_columns, int columns, int rows, std::string& out);

  std::unique_ptr<FrameRenderer> renderer_;
  KeyDecoder decoder_;
  bool graphics_ = false;
  const Framebuffer* last_frame_ = nullptr;
  std::string frame_bytes_;
  std::string caption_;  // printable
  std::string note_;     // printable; shown instead of the caption while there is one
  bool caption_due_ = false;
  bool caption_shown_ = false;  // the caption row may hold text
  PaneView pane_;
  // The terminal's size and what the renderer was given of it at the last draw.
  int drawn_columns_ = 0, drawn_rows_ = 0;
  int drawn_layout_[4] = {0, 0, 0, 0};  // screen columns, rows, cell width and height in pixels
};

// The renderer for `mode`, in the colours COLORTERM and TERM promise.
std::unique_ptr<FrameRenderer> make_renderer(GraphicsMode mode);

// Opens the terminal on `input_fd` and `output_fd`, asks it what it can show, and makes the
// display BOARDVUE_TERMINAL_GRAPHICS asks for, else the best the terminal answered it has;
// null with a reason when the terminal cannot be used.
std::unique_ptr<TerminalDisplay> open_terminal_display(int input_fd, int output_fd,
                                                       const char** error);

// The display on standard input and output; null with a reason.
Device* create_terminal_display(const char** error);

}  // namespace boardvue::platform::terminal
