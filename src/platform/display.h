// A display stands in for the PC's screen and keyboard: text console, graphics mode, keys.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/board_layout.h"
#include "platform/framebuffer.h"
#include "platform/game_pane.h"

namespace boardvue::platform {

// Whether a key read is the first byte of a key or the scan code after a 0.
enum class KeyRead { first, scan_code };

// The device behind a display: the window, the terminal, or headless for scripts and tests.
class Device {
 public:
  virtual ~Device() = default;

  virtual void write_text(std::string_view text) = 0;
  virtual void clear_text() = 0;
  // One byte of the PC keyboard protocol; nothing when input has ended for good.
  virtual std::optional<unsigned char> read_key(KeyRead kind) = 0;
  // One typed line, echoed, without its line end; nothing when input has ended.
  virtual std::optional<std::string> read_line() = 0;
  // False when the machine has no graphics mode to give.
  virtual bool enter_graphics() = 0;
  virtual void leave_graphics() = 0;
  // The framebuffer may have changed; called before every key wait in graphics mode.
  virtual void present(const Framebuffer&) {}
  // UTF-8 text about what is on screen (the game and its keys), for displays with room for
  // it beside the PC screen: a window title, a terminal row below it. Empty: nothing.
  virtual void set_caption(std::string_view) {}
  // A short UTF-8 note on what a key did, for the same displays: it stands in the caption's
  // place until the next key is read, then the caption is back. Empty: none.
  virtual void show_note(std::string_view) {}
  // Where the board is, for displays that draw it their own way.
  virtual void set_board_layout(const BoardLayout&) {}
  // The whole game as text, for displays with room for it beside the PC screen; an empty
  // pane: none. It stands until the next one.
  // NOLINTNEXTLINE(performance-unnecessary-value-param): the displays that show it keep it
  virtual void set_game_pane(std::shared_ptr<const GamePane>) {}
  // The step of the pane's game the replay shows now: given after every key of a replay. A
  // click on the pane gives the program the keys keys_to_step() names, as if typed.
  virtual void show_pane_step(int) {}
};

// The display the program talks to; created on first use from BOARDVUE_DISPLAY.
Device& display();
void install_display(std::unique_ptr<Device> display);
// Builds the display BOARDVUE_DISPLAY asks for, or the automatic choice.
std::unique_ptr<Device> make_display_from_environment();

}  // namespace boardvue::platform
