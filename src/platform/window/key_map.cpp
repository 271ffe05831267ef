/*
 * Turns window events into key bytes or commands, splitting the work between the key press and the
 * text event that SDL sends after it. Presses answer for commands, extended keys, control bytes
 * and Alt or Ctrl combinations; other printable keys give nothing on the press and are answered by
 * their text, converted to code page 437. text_answered_ links the two events, so that one key is
 * not answered twice, which requires events to be passed to map in the order they came.
 */
#include "platform/window/key_map.h"

#include <cstdint>
#include <string_view>

#include "platform/cp437.h"
#include "platform/scan_codes.h"
#include "platform/utf8.h"

namespace boardvue::platform {
namespace {

// The scan codes a key gives alone and with Shift, Ctrl or Alt; 0 where the PC gives nothing.
struct ExtendedKey {
  SDL_Keycode key;
  unsigned char plain, shift, ctrl, alt;
};

// The window gives the cursor block no Alt codes, and Up, Down, Insert and Delete no Ctrl codes.
constexpr ExtendedKey cursor_key(SDL_Keycode key, scan::KeyCodes codes, bool with_ctrl) {
  return {key, codes.plain, codes.shift, with_ctrl ? codes.ctrl : static_cast<unsigned char>(0), 0};
}
constexpr ExtendedKey function_key(SDL_Keycode key, scan::KeyCodes codes) {
  return {key, codes.plain, codes.shift, codes.ctrl, codes.alt};
}

// Searched from the start by find_extended. A key listed here is answered from its entry alone,
// even where the entry holds 0 for the modifier held.
constexpr ExtendedKey extended_keys[] = {
    cursor_key(SDLK_UP, scan::up, false),
    cursor_key(SDLK_DOWN, scan::down, false),
    cursor_key(SDLK_LEFT, scan::left, true),
    cursor_key(SDLK_RIGHT, scan::right, true),
    cursor_key(SDLK_HOME, scan::home, true),
    cursor_key(SDLK_END, scan::end, true),
    cursor_key(SDLK_PAGEUP, scan::page_up, true),
    cursor_key(SDLK_PAGEDOWN, scan::page_down, true),
    cursor_key(SDLK_INSERT, scan::insert, false),
    cursor_key(SDLK_DELETE, scan::del, false),
    function_key(SDLK_F1, scan::function_key(1)),
    function_key(SDLK_F2, scan::function_key(2)),
    function_key(SDLK_F3, scan::function_key(3)),
    function_key(SDLK_F4, scan::function_key(4)),
    function_key(SDLK_F5, scan::function_key(5)),
    function_key(SDLK_F6, scan::function_key(6)),
    function_key(SDLK_F7, scan::function_key(7)),
    function_key(SDLK_F8, scan::function_key(8)),
    function_key(SDLK_F9, scan::function_key(9)),
    function_key(SDLK_F10, scan::function_key(10)),
    function_key(SDLK_F11, scan::f11),
    function_key(SDLK_F12, scan::f12),
};

KeyResult extended(unsigned char scan_code) {
  KeyResult result;
  // The braces build a string of exactly two characters; a C string would end at the leading 0.
  result.bytes = {'\0', static_cast<char>(scan_code)};
  return result;
}

KeyResult byte(unsigned char value) {
  KeyResult result;
  result.bytes = std::string(1, static_cast<char>(value));
  return result;
}

KeyResult command(KeyCommand what) {
  KeyResult result;
  result.command = what;
  return result;
}

// SDL's letter codes are consecutive and stay lower case with Shift held, so the distance from
// SDLK_a can serve as an index.
bool is_letter(SDL_Keycode key) {
  return key >= SDLK_a && key <= SDLK_z;
}
bool is_enter(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

// Without Num Lock the keypad is the cursor block.
SDL_Keycode keypad_as_cursor(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_7:
      return SDLK_HOME;
    case SDLK_KP_8:
      return SDLK_UP;
    case SDLK_KP_9:
      return SDLK_PAGEUP;
    case SDLK_KP_4:
      return SDLK_LEFT;
    case SDLK_KP_6:
      return SDLK_RIGHT;
    case SDLK_KP_1:
      return SDLK_END;
    case SDLK_KP_2:
      return SDLK_DOWN;
    case SDLK_KP_3:
      return SDLK_PAGEDOWN;
    case SDLK_KP_0:
      return SDLK_INSERT;
    case SDLK_KP_PERIOD:
      return SDLK_DELETE;
    default:
      return key;
  }
}

const ExtendedKey* find_extended(SDL_Keycode key) {
  for (const ExtendedKey& entry : extended_keys) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

KeyResult alt_key(SDL_Keycode key) {
  if (is_letter(key)) return extended(scan::alt_letters[key - SDLK_a]);
  if (key >= SDLK_1 && key <= SDLK_9) return extended(scan::alt_digit(key - SDLK_0));
  // Asked for apart from the digits above, whose range starts at 1.
  if (key == SDLK_0) return extended(scan::alt_digit(0));
  if (key == SDLK_MINUS) return extended(scan::alt_minus);
  if (key == SDLK_EQUALS) return extended(scan::alt_equals);
  return {};
}

KeyResult ctrl_key(SDL_Keycode key) {
  // Ctrl+A gives 1 and Ctrl+Z 26. Ctrl+C does not get here: key_down has already made it a quit.
  if (is_letter(key)) return byte(static_cast<unsigned char>(key - SDLK_a + 1));
  switch (key) {
    case SDLK_LEFTBRACKET:
      return byte(27);
    case SDLK_BACKSLASH:
      return byte(28);
    case SDLK_RIGHTBRACKET:
      return byte(29);
    case SDLK_6:
      return byte(30);
    case SDLK_MINUS:
      return byte(31);
    case SDLK_2:
      return extended(scan::ctrl_at);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      // Line feed, where Enter without Ctrl gives carriage return, 13.
      return byte(10);
    case SDLK_BACKSPACE:
      return byte(127);
    default:
      return {};
  }
}

// Printable keys come as text; these are the ones that do not.
KeyResult plain_key(SDL_Keycode key, bool shift) {
  if (is_enter(key)) return byte(13);
  switch (key) {
    case SDLK_BACKSPACE:
      return byte(8);
    case SDLK_TAB:
      return shift ? extended(scan::shift_tab) : byte(9);
    case SDLK_ESCAPE:
      return byte(27);
    default:
      return {};
  }
}

}  // namespace

KeyResult KeyMapper::map(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return command(KeyCommand::quit);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return command(KeyCommand::quit);
      return {};
    case SDL_KEYDOWN:
      return key_down(event.key.keysym);
    case SDL_KEYUP:
      // A press with Alt or Ctrl may bring no text at all; clearing the flag on release keeps it
      // from swallowing text that arrives later.
      text_answered_ = false;
      return {};
    case SDL_TEXTINPUT:
      // One press swallows one text event; the flag is spent here.
      if (text_answered_) {
        text_answered_ = false;
        return {};
      }
      return text(event.text.text);
    default:
      return {};
  }
}

KeyResult KeyMapper::key_down(const SDL_Keysym& keysym) {
  const bool alt = keysym.mod & KMOD_ALT;
  const bool ctrl = keysym.mod & KMOD_CTRL;
  const bool shift = keysym.mod & KMOD_SHIFT;
  // Set before any of the returns below, so it also holds for presses that become commands or give
  // nothing.
  text_answered_ = alt || ctrl;
  SDL_Keycode key = keysym.sym;
  // Done before the lookups, so that keypad 8 without Num Lock finds the entry of Up. With Num
  // Lock it keeps its own code, matches nothing below unless Alt or Ctrl is handled, and its digit
  // comes as text.
  if (!(keysym.mod & KMOD_NUM)) key = keypad_as_cursor(key);

  // Tested before alt_key, which has no answer for Enter; it holds with Ctrl down too.
  if (alt && is_enter(key)) return command(KeyCommand::toggle_full_screen);
  if (ctrl && !alt && key == SDLK_c) return command(KeyCommand::quit);
  // Alt wins over Ctrl, and Ctrl over Shift: Ctrl+Shift+F1 gives the Ctrl code. A 0 ends the
  // matter with an empty result, so Alt+Up gives nothing.
  if (const ExtendedKey* entry = find_extended(key)) {
    const unsigned char code = alt     ? entry->alt
                               : ctrl  ? entry->ctrl
                               : shift ? entry->shift
                                       : entry->plain;
    return code ? extended(code) : KeyResult{};
  }
  if (alt) return alt_key(key);
  if (ctrl) return ctrl_key(key);
  return plain_key(key, shift);
}

// One event may carry several characters. Malformed bytes and characters without a code page 437
// byte are dropped, so the result can be empty; é becomes the single byte 0x82.
KeyResult KeyMapper::text(const char* utf8) {
  KeyResult result;
  for (std::string_view rest = utf8; !rest.empty();) {
    const auto [code, length] = first_utf8_sequence(rest);
    if (length == 0) {
      rest.remove_prefix(1);
      continue;
    }
    if (const auto b = cp437_byte(code)) result.bytes += static_cast<char>(*b);
    rest.remove_prefix(length);
  }
  return result;
}

}  // namespace boardvue::platform
