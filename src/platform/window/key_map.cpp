/*
 * Turns SDL events into key bytes or a display command. A key press goes through key_down, which
 * settles commands first, then the table of cursor and function keys, then the Alt, Ctrl or plain
 * rules. Ordinary characters give nothing at the press; they arrive in the text event that follows
 * and are matched to code page 437 bytes. The two paths share text_answered_, so events must be
 * passed to map in the order SDL delivers them, or a character may be lost or answered twice.
 */
#include "platform/window/key_map.h"

#include <cstdint>

#include "platform/cp437.h"

namespace boardvue::platform {
namespace {

// The scan codes a key gives alone and with Shift, Ctrl or Alt; 0 where the PC gives nothing.
struct ExtendedKey {
  SDL_Keycode key;
  unsigned char plain, shift, ctrl, alt;
};

// F1, for example, gives 59 alone, 84 with Shift, 94 with Ctrl and 104 with Alt, while Ctrl+Up
// gives nothing.
constexpr ExtendedKey extended_keys[] = {
    {SDLK_UP, 72, 72, 0, 0},        {SDLK_DOWN, 80, 80, 0, 0},       {SDLK_LEFT, 75, 75, 115, 0},
    {SDLK_RIGHT, 77, 77, 116, 0},   {SDLK_HOME, 71, 71, 119, 0},     {SDLK_END, 79, 79, 117, 0},
    {SDLK_PAGEUP, 73, 73, 132, 0},  {SDLK_PAGEDOWN, 81, 81, 118, 0}, {SDLK_INSERT, 82, 82, 0, 0},
    {SDLK_DELETE, 83, 83, 0, 0},    {SDLK_F1, 59, 84, 94, 104},      {SDLK_F2, 60, 85, 95, 105},
    {SDLK_F3, 61, 86, 96, 106},     {SDLK_F4, 62, 87, 97, 107},      {SDLK_F5, 63, 88, 98, 108},
    {SDLK_F6, 64, 89, 99, 109},     {SDLK_F7, 65, 90, 100, 110},     {SDLK_F8, 66, 91, 101, 111},
    {SDLK_F9, 67, 92, 102, 112},    {SDLK_F10, 68, 93, 103, 113},    {SDLK_F11, 133, 135, 137, 139},
    {SDLK_F12, 134, 136, 138, 140},
};

// Alt+A .. Alt+Z: the scan code of the letter's key on the PC keyboard.
constexpr unsigned char alt_letter_codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The braced list keeps the leading 0 as a real character; assigning a C string would end at it
// and leave the result empty.
KeyResult extended(unsigned char scan_code) {
  KeyResult result;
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

// Null means the key is not in the table, and key_down goes on to the Alt, Ctrl or plain rules.
const ExtendedKey* find_extended(SDL_Keycode key) {
  for (const ExtendedKey& entry : extended_keys) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

// Letters index the table by their distance from SDLK_a, so Alt+B takes entry 1 and gives 48. Keys
// without an Alt code give an empty result.
KeyResult alt_key(SDL_Keycode key) {
  if (is_letter(key)) return extended(alt_letter_codes[key - SDLK_a]);
  // Alt+1 gives 120 and Alt+9 gives 128; 0 follows 9 on the key row, so it continues with 129
  // although its key code is lower than that of 1.
  if (key >= SDLK_1 && key <= SDLK_9)
    return extended(static_cast<unsigned char>(120 + key - SDLK_1));
  if (key == SDLK_0) return extended(129);
  if (key == SDLK_MINUS) return extended(130);
  if (key == SDLK_EQUALS) return extended(131);
  return {};
}

KeyResult ctrl_key(SDL_Keycode key) {
  // Ctrl+A gives 1 and Ctrl+Z 26. Ctrl+C does not get here, because key_down has already made it
  // the quit command.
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
    // A lone 0 byte would be read as the start of an extended key, so Ctrl+2 gives the pair 0, 3.
    case SDLK_2:
      return extended(3);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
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
      // Shift+Tab has no byte of its own and goes out as an extended key.
      return shift ? extended(15) : byte(9);
    case SDLK_ESCAPE:
      return byte(27);
    default:
      return {};
  }
}

// One code point of UTF-8; advances `text`. 0 for a malformed sequence.
char32_t next_code_point(const unsigned char*& text) {
  const unsigned char lead = *text++;
  if (lead < 0x80) return lead;
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0) return 0;
  // With two bytes to follow the mask is 0x0F, with one 0x1F, leaving just the payload bits of the
  // lead.
  char32_t code = lead & (0x3F >> more);
  for (; more > 0; --more) {
    // The terminating 0 fails this test too, so a sequence cut short does not lead past the end of
    // the string. The offending byte is not consumed and becomes the next lead.
    if ((*text & 0xC0) != 0x80) return 0;
    code = (code << 6) | (*text++ & 0x3F);
  }
  return code;
}

// The code page 437 byte that shows `code`, or 0 when none does.
unsigned char cp437_byte(char32_t code) {
  if (code >= 0x20 && code < 0x7F) return static_cast<unsigned char>(code);
  // The search starts at 1 because 0 is the answer for no match.
  for (int b = 1; b < 256; ++b) {
    if (b >= 0x20 && b < 0x7F) continue;
    if (cp437_unicode[b] == code) return static_cast<unsigned char>(b);
  }
  return 0;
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
      // from swallowing the text of a later key.
      text_answered_ = false;
      return {};
    case SDL_TEXTINPUT:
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
  // Set afresh on each press, before any return, so the commands below also have their text
  // dropped and a plain press lets its text through.
  text_answered_ = alt || ctrl;
  SDL_Keycode key = keysym.sym;
  // With Num Lock on, the keypad digits keep their own codes, match nothing below without Alt or
  // Ctrl, and are left to the text event.
  if (!(keysym.mod & KMOD_NUM)) key = keypad_as_cursor(key);

  // The commands must come before the tables: ctrl_key would otherwise turn Ctrl+C into byte 3.
  if (alt && is_enter(key)) return command(KeyCommand::toggle_full_screen);
  if (ctrl && !alt && key == SDLK_c) return command(KeyCommand::quit);
  if (const ExtendedKey* entry = find_extended(key)) {
    // When several modifiers are held, Alt wins over Ctrl and Ctrl over Shift: Ctrl+Shift+F1 gives
    // 94.
    const unsigned char code = alt     ? entry->alt
                               : ctrl  ? entry->ctrl
                               : shift ? entry->shift
                                       : entry->plain;
    // A 0 entry must end as an empty result, not as the pair 0, 0. Returning here also keeps the
    // key from the rules below.
    return code ? extended(code) : KeyResult{};
  }
  if (alt) return alt_key(key);
  if (ctrl) return ctrl_key(key);
  return plain_key(key, shift);
}

KeyResult KeyMapper::text(const char* utf8) {
  KeyResult result;
  const auto* at = reinterpret_cast<const unsigned char*>(utf8);
  while (*at) {
    // Malformed sequences and characters outside the code page both come back as 0 and are
    // dropped; the rest of the text is still read.
    if (const unsigned char b = cp437_byte(next_code_point(at)))
      result.bytes += static_cast<char>(b);
  }
  return result;
}

}  // namespace boardvue::platform
