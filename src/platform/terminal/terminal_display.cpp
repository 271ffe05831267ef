/*
 * Runs the terminal as a display with a text mode and a graphics mode on the alternate screen. A
 * drawn frame passes through the renderer first, then the caption and the pane are added around
 * what it covered, and all of it goes out in one write. Reading keys drives the rest: while it
 * waits, next_key feeds the decoder and redraws the last frame after a resize. Captions, notes and
 * pane steps only change state that the next draw sends. Opening checks the environment, then the
 * terminal's own answers, before a renderer is made.
 */
#include "platform/terminal/terminal_display.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/terminal/colours.h"
#include "platform/terminal/image_output.h"
#include "platform/terminal/terminal_io.h"
#include "platform/terminal/text_output.h"
#include "platform/utf8.h"

namespace boardvue::platform::terminal {
namespace {

// Long enough for any escape sequence to arrive whole, short enough not to be felt.
constexpr int escape_timeout_ms = 50;
constexpr std::size_t longest_line = 255;

// The first `count` characters of UTF-8 `text`.
std::string_view first_characters(std::string_view text, int count) {
  std::size_t end = 0;
  for (; end < text.size(); ++end) {
    // Continuation bytes have the form 10xxxxxx and are not counted, so a cut never splits a
    // character: one character of "éa" is its first two bytes.
    const bool starts_character = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
    if (starts_character && count-- == 0) break;
  }
  return text.substr(0, end);
}

}  // namespace

TerminalDisplay::TerminalDisplay(std::unique_ptr<FrameRenderer> renderer, KeyDecoder decoder)
    : renderer_(std::move(renderer)), decoder_(std::move(decoder)) {}

TerminalDisplay::~TerminalDisplay() {
  // The alternate screen is left while the terminal is still set up for it; in text mode this call
  // does nothing.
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
    // The scan code after the 0 is read and dropped here, or it would be taken for a typed
    // character.
    if (*key == 0) {
      if (!next_key(false)) return std::nullopt;  // an extended key has no place in a line
    } else if (*key == '\b') {
      if (!line.empty()) {
        line.pop_back();
        // Steps back, overwrites the character with a blank and steps back again, since a
        // backspace alone erases nothing.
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
    // Set before the switch and cleared in leave_graphics after the switch back, so the setting
    // covers the whole time the alternate screen may be up.
    set_alternate_screen(true);
    write_output("\x1b[?1049h\x1b[?25l\x1b[0m\x1b[H\x1b[2J");
    graphics_ = true;
    forget_screen();
    caption_shown_ = false;
    // The result is ignored because the next draw asks for the size anyway.
    take_resize();
  }
  return true;
}

void TerminalDisplay::leave_graphics() {
  if (!graphics_) return;
  graphics_ = false;
  // Without a last frame, a resize during a later key read has nothing to redraw.
  last_frame_ = nullptr;
  std::string out;
  renderer_->append_leave(out);
  out += "\x1b[0m\x1b[?25h\x1b[?1049l";
  write_output(out);
  set_alternate_screen(false);
}

void TerminalDisplay::present(const Framebuffer& frame) {
  if (!graphics_) return;
  // The address is kept, not a copy. next_key may draw from it after a resize, so the frame must
  // outlive its use here, until the next present or leave_graphics.
  last_frame_ = &frame;
  draw(frame);
}

void TerminalDisplay::set_caption(std::string_view caption) {
  std::string printable = printable_utf8(caption);
  // An unchanged caption is not marked due, so repeated calls cost no output.
  if (printable == caption_) return;
  caption_ = std::move(printable);
  caption_due_ = true;
}

void TerminalDisplay::show_note(std::string_view note) {
  note_ = printable_utf8(note);
  caption_due_ = true;
}

void TerminalDisplay::set_board_layout(const BoardLayout& layout) {
  renderer_->set_board_layout(layout);
  caption_due_ = true;  // the next frame clears the terminal
}

void TerminalDisplay::set_game_pane(std::shared_ptr<const GamePane> pane) {
  pane_.set_pane(pane);
  pane_.forget_screen();
}

void TerminalDisplay::show_pane_step(int step) {
  pane_.show_step(step);
}

void TerminalDisplay::forget_screen() {
  renderer_->forget_screen();
  pane_.forget_screen();
  caption_due_ = true;
}

void TerminalDisplay::draw(const Framebuffer& frame) {
  TerminalSize size = terminal_size();
  // When the system reports no pixel size for a cell, both values come from the terminal's own
  // reply, which may also be 0.
  if (size.cell_pixel_width == 0 || size.cell_pixel_height == 0) {
    size.cell_pixel_width = decoder_.replies().cell_pixel_width;
    size.cell_pixel_height = decoder_.replies().cell_pixel_height;
  }
  const int screen_columns =
      pane_.empty() ? size.columns : screen_columns_beside_pane(size.columns);
  frame_bytes_.clear();
  // This comes first because its bytes may clear the terminal, and because rows_drawn and
  // columns_drawn are read after it to place the caption and the pane.
  renderer_->render(frame, screen_columns, size.rows, size.cell_pixel_width, size.cell_pixel_height,
                    frame_bytes_);
  // A new size has cleared the terminal, and so has a new layout of the renderer's.
  const int layout[4] = {screen_columns, size.rows, size.cell_pixel_width, size.cell_pixel_height};
  // The full width is compared besides the layout: with a pane, 122 and 123 columns both leave the
  // screen 82, yet the pane's width differs.
  if (size.columns != drawn_columns_ || size.rows != drawn_rows_ ||
      !std::equal(layout, layout + 4, drawn_layout_)) {
    caption_due_ = true;
    pane_.forget_screen();
  }
  drawn_columns_ = size.columns;
  drawn_rows_ = size.rows;
  std::copy(layout, layout + 4, drawn_layout_);
  // The pane also takes the columns the screen's layout leaves unused.
  const int used_columns = screen_columns < size.columns
                               ? std::min(screen_columns, renderer_->columns_drawn())
                               : size.columns;
  append_caption(used_columns, size.columns, size.rows, frame_bytes_);
  append_pane(used_columns, size.columns, size.rows, frame_bytes_);
  write_output(frame_bytes_);
}

void TerminalDisplay::append_caption(int screen_columns, int columns, int rows, std::string& out) {
  if (!caption_due_) return;
  // Cleared before the row is checked: a caption that finds no spare row is not tried again until
  // something marks it due.
  caption_due_ = false;
  const int row = renderer_->rows_drawn();
  const bool note = !note_.empty();
  const std::string& text = note ? note_ : caption_;
  // An empty text still goes on if the row may hold an older one, which has to be blanked.
  if (row >= rows || (text.empty() && !caption_shown_)) return;
  // The cursor and its colours are saved (ESC 7) and given back (ESC 8) around it, so that the
  // renderer's idea of them holds; without line wrap, wide characters cannot scroll the screen
  // from the last row.
  char move[24];
  std::snprintf(move, sizeof move, "\x1b[%d;1H", row + 1);
  out += "\0337\x1b[?7l";
  out += move;
  out += note ? "\x1b[0m" : "\x1b[0;2m";
  if (screen_columns < columns) {
    // Beside the pane, cut and blanked to the screen's own columns.
    const std::string_view shown(text.data(), bytes_within_columns(text, screen_columns));
    out += shown;
    // Blanks are used here because erasing to the end of the line would wipe the pane's part of
    // the row.
    out.append(std::size_t(screen_columns - text_columns(shown)), ' ');
    out += "\x1b[0m\x1b[?7h\0338";
  } else {
    out += first_characters(text, columns);
    out += "\x1b[K\x1b[?7h\0338";
  }
  caption_shown_ = !text.empty();
}

void TerminalDisplay::append_pane(int screen_columns, int columns, int rows, std::string& out) {
  if (screen_columns >= columns) return;
  // Collected apart, so that a pane with no changed rows adds not even the save and restore
  // sequences.
  std::string rows_sent;
  pane_.render(screen_columns, columns - screen_columns, rows, rows_sent);
  if (rows_sent.empty()) return;
  // As around the caption: the renderer's cursor and colours kept, no wrap at the last column.
  out += "\0337\x1b[?7l";
  out += rows_sent;
  out += "\x1b[0m\x1b[?7h\0338";
}

// Waits until the decoder has a key and returns one byte of it, or nothing after Ctrl+C. Each
// round looks at the interrupt first, so keys still queued do not hold it back, then at the queue,
// and only then at a resize and new input.
std::optional<unsigned char> TerminalDisplay::next_key(bool meta_digits) {
  decoder_.set_meta_digits(meta_digits);
  unsigned char bytes[256];
  for (;;) {
    if (decoder_.interrupted()) return std::nullopt;
    if (!decoder_.empty()) {
      // A note lasts until the next key is taken; the caption returns to its row with the next
      // draw.
      if (!note_.empty()) {
        note_.clear();
        caption_due_ = true;
      }
      return decoder_.take();
    }
    // take_resize stands first in the condition, so it is called in text mode too.
    if (take_resize() && graphics_ && last_frame_) {
      forget_screen();
      draw(*last_frame_);
    }
    int count = 0;
    // Only an open sequence limits the wait: after 50 ms of silence the decoder completes it as it
    // stands, which is how a lone Escape gets through.
    const int timeout = decoder_.pending() ? escape_timeout_ms : -1;
    switch (read_input(bytes, sizeof bytes, timeout, count)) {
      case ReadResult::ended:
        end_with_lost_terminal();
      case ReadResult::timeout:
        decoder_.timeout();
        break;
      // No bytes came, but the next round checks for a resize before it waits again.
      case ReadResult::interrupted:
        break;
      case ReadResult::bytes:
        for (int i = 0; i < count; ++i) decoder_.feed(bytes[i]);
        break;
    }
  }
}

std::unique_ptr<FrameRenderer> make_renderer(GraphicsMode mode) {
  const ColourMode colours = colour_mode_for(std::getenv("COLORTERM"), std::getenv("TERM"));
  if (mode == GraphicsMode::glyphs)
    return std::make_unique<SymbolRenderer>(colours, BoardStyle::glyphs);
  if (mode == GraphicsMode::symbols) return std::make_unique<SymbolRenderer>(colours);
  return std::make_unique<ImageRenderer>(mode);
}

std::unique_ptr<TerminalDisplay> open_terminal_display(int input_fd, int output_fd,
                                                       const char** error) {
  const char* asked = std::getenv("BOARDVUE_TERMINAL_GRAPHICS");
  const char* term = std::getenv("TERM");
  // Refused before the terminal is touched, so nothing is asked of a dumb one.
  if (const char* refusal = refusal_by_name(asked, term)) {
    *error = refusal;
    return nullptr;
  }
  if (!open_terminal(input_fd, output_fd, error)) return nullptr;
  KeyDecoder decoder;
  // The same decoder later moves into the display, so keys typed among the replies and the
  // reported cell size are kept.
  ask_terminal(decoder, question_timeout_ms);
  // The terminfo colour count is consulted only when neither reply came; otherwise 0 is passed in
  // its place.
  const bool answered = decoder.replies().device_attributes || decoder.replies().kitty;
  const ModeChoice choice =
      choose_graphics_mode(asked, decoder.replies(), term, answered ? 0 : terminfo_colours(term));
  if (choice.refusal) {
    // The terminal is already open at this point, so a refusal has to restore it before returning.
    restore_terminal();
    *error = choice.refusal;
    return nullptr;
  }
  return std::make_unique<TerminalDisplay>(make_renderer(choice.mode), std::move(decoder));
}

Device* create_terminal_display(const char** error) {
  const int output_fd = terminal_output(STDIN_FILENO, STDOUT_FILENO, error);
  if (output_fd < 0) return nullptr;
  auto display = open_terminal_display(STDIN_FILENO, output_fd, error);
  if (!display) {
    // terminal_output may return a descriptor other than standard output; on failure that one is
    // closed, while standard output stays open.
    if (output_fd != STDOUT_FILENO) ::close(output_fd);
    return nullptr;
  }
  install_terminal_guards();
  // Ownership passes to the caller, and deleting the device restores the terminal.
  return display.release();
}

}  // namespace boardvue::platform::terminal
