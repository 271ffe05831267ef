#include "platform/terminal/terminal_display.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/terminal/colours.h"
#include "platform/terminal/terminal_io.h"
#include "platform/terminal/text_output.h"
#include "platform/utf8.h"

extern char** environ;

namespace boardvue::platform::terminal {
namespace {

// Long enough for any escape sequence to arrive whole, short enough not to be felt.
constexpr int escape_timeout_ms = 50;
constexpr std::size_t longest_line = 255;

// The first `count` characters of UTF-8 `text`.
std::string_view first_characters(std::string_view text, int count) {
  std::size_t end = 0;
  for (; end < text.size(); ++end) {
    const bool starts_character = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
    if (starts_character && count-- == 0) break;
  }
  return text.substr(0, end);
}

}  // namespace

TerminalDisplay::TerminalDisplay(std::unique_ptr<FrameRenderer> renderer)
    : renderer_(std::move(renderer)) {}

TerminalDisplay::~TerminalDisplay() {
  leave_graphics();
  restore_terminal();
}

void TerminalDisplay::write_text(std::string_view text) {
  std::string out;
  append_terminal_text(out, text);
  write_output(out);
  // Text over the graphics screen is gone with the next frame, which repaints everything.
  if (graphics_) forget_screen();
}

void TerminalDisplay::clear_text() {
  write_output("\x1b[0m\x1b[H\x1b[2J");
}

std::optional<unsigned char> TerminalDisplay::read_key(KeyRead) {
  return next_key(true);
}

std::optional<std::string> TerminalDisplay::read_line() {
  std::string line;
  for (;;) {
    const auto key = next_key(false);
    if (!key) return std::nullopt;
    if (*key == '\r' || *key == '\n') {
      write_output("\r\n");
      return line;
    }
    if (*key == 0) {
      if (!next_key(false)) return std::nullopt;  // an extended key has no place in a line
    } else if (*key == '\b') {
      if (!line.empty()) {
        line.pop_back();
        write_output("\b \b");
      }
    } else if (*key >= 32 && line.size() < longest_line) {
      line += static_cast<char>(*key);
      write_text(std::string_view(&line.back(), 1));
    }
  }
}

bool TerminalDisplay::enter_graphics() {
  if (!graphics_) {
    set_alternate_screen(true);
    write_output("\x1b[?1049h\x1b[?25l\x1b[0m\x1b[H\x1b[2J");
    graphics_ = true;
    forget_screen();
    caption_shown_ = false;
    take_resize();
  }
  return true;
}

void TerminalDisplay::leave_graphics() {
  if (!graphics_) return;
  graphics_ = false;
  last_frame_ = nullptr;
  std::string out;
  renderer_->append_leave(out);
  out += "\x1b[0m\x1b[?25h\x1b[?1049l";
  write_output(out);
  set_alternate_screen(false);
}

void TerminalDisplay::present(const Framebuffer& frame) {
  if (!graphics_) return;
  last_frame_ = &frame;
  draw(frame);
}

void TerminalDisplay::set_caption(std::string_view caption) {
  std::string printable = printable_utf8(caption);
  if (printable == caption_) return;
  caption_ = std::move(printable);
  caption_due_ = true;
}

void TerminalDisplay::set_board_layout(const BoardLayout& layout) {
  renderer_->set_board_layout(layout);
  caption_due_ = true;  // the next frame clears the terminal
}

void TerminalDisplay::forget_screen() {
  renderer_->forget_screen();
  caption_due_ = true;
}

void TerminalDisplay::draw(const Framebuffer& frame) {
  const TerminalSize size = terminal_size();
  frame_bytes_.clear();
  renderer_->render(frame, size.columns, size.rows, size.cell_pixel_width, size.cell_pixel_height,
                    frame_bytes_);
  // A new size has cleared the terminal.
  if (size.columns != drawn_columns_ || size.rows != drawn_rows_) caption_due_ = true;
  drawn_columns_ = size.columns;
  drawn_rows_ = size.rows;
  append_caption(size.columns, size.rows, frame_bytes_);
  write_output(frame_bytes_);
}

void TerminalDisplay::append_caption(int columns, int rows, std::string& out) {
  if (!caption_due_) return;
  caption_due_ = false;
  const int row = renderer_->rows_drawn();
  if (row >= rows || (caption_.empty() && !caption_shown_)) return;
  // The cursor and its colours are saved (ESC 7) and given back (ESC 8) around it, so that the
  // renderer's idea of them holds; without line wrap, wide characters cannot scroll the screen
  // from the last row.
  char move[24];
  std::snprintf(move, sizeof move, "\x1b[%d;1H", row + 1);
  out += "\0337\x1b[?7l";
  out += move;
  out += "\x1b[0;2m";
  out += first_characters(caption_, columns);
  out += "\x1b[K\x1b[?7h\0338";
  caption_shown_ = !caption_.empty();
}

std::optional<unsigned char> TerminalDisplay::next_key(bool meta_digits) {
  decoder_.set_meta_digits(meta_digits);
  unsigned char bytes[256];
  for (;;) {
    if (decoder_.interrupted()) return std::nullopt;
    if (!decoder_.empty()) return decoder_.take();
    if (take_resize() && graphics_ && last_frame_) {
      forget_screen();
      draw(*last_frame_);
    }
    int count = 0;
    const int timeout = decoder_.pending() ? escape_timeout_ms : -1;
    switch (read_input(bytes, sizeof bytes, timeout, count)) {
      case ReadResult::ended:
        return std::nullopt;
      case ReadResult::timeout:
        decoder_.timeout();
        break;
      case ReadResult::interrupted:
        break;
      case ReadResult::bytes:
        for (int i = 0; i < count; ++i) decoder_.feed(bytes[i]);
        break;
    }
  }
}

std::unique_ptr<FrameRenderer> make_renderer_from_environment(const char** error) {
  const char* chosen = std::getenv("BOARDVUE_TERMINAL_GRAPHICS");
  const std::string name = chosen ? chosen : "";
  if (!name.empty() && name != "glyphs" && name != "symbols" && name != "sixel" &&
      name != "kitty") {
    *error = "BOARDVUE_TERMINAL_GRAPHICS must be glyphs, symbols, sixel or kitty";
    return nullptr;
  }
  const ColourMode colours = colour_mode_for(std::getenv("COLORTERM"), std::getenv("TERM"));
  if (name == "symbols") return std::make_unique<SymbolRenderer>(colours);
  if (name == "glyphs") return std::make_unique<SymbolRenderer>(colours, BoardStyle::glyphs);
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environ);
  const bool kitty = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
  const bool sixel = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS);
  ChafaPixelMode mode = CHAFA_PIXEL_MODE_SYMBOLS;
  if (name == "kitty" || (name.empty() && kitty)) {
    mode = CHAFA_PIXEL_MODE_KITTY;
  } else if (name == "sixel" || (name.empty() && sixel)) {
    mode = CHAFA_PIXEL_MODE_SIXELS;
  }
  if (mode == CHAFA_PIXEL_MODE_SYMBOLS) {
    chafa_term_info_unref(info);
    return std::make_unique<SymbolRenderer>(colours, BoardStyle::glyphs);
  }
  // Asked for what the terminal database does not know it has: borrow the sequences of a
  // terminal that has them.
  if ((mode == CHAFA_PIXEL_MODE_KITTY && !kitty) || (mode == CHAFA_PIXEL_MODE_SIXELS && !sixel)) {
    char term[] = "TERM=xterm-kitty";
    char sixel_term[] = "TERM=mlterm";
    char* stand_in[] = {mode == CHAFA_PIXEL_MODE_KITTY ? term : sixel_term, nullptr};
    ChafaTermInfo* borrowed = chafa_term_db_detect(chafa_term_db_get_default(), stand_in);
    chafa_term_info_supplement(info, borrowed);
    chafa_term_info_unref(borrowed);
  }
  return std::make_unique<ImageRenderer>(mode, info);
}

Device* create_terminal_display(const char** error) {
  auto renderer = make_renderer_from_environment(error);
  if (!renderer) return nullptr;
  if (!open_terminal(STDIN_FILENO, STDOUT_FILENO, error)) return nullptr;
  install_terminal_guards();
  return new TerminalDisplay(std::move(renderer));
}

}  // namespace boardvue::platform::terminal
