/*
 * Feeds made-up SDL events to a KeyMapper and checks the bytes and the command that come out.
 * Small builders make single events, typed() puts them in the order of a real key press, and one
 * table holds the cases. Characters come from the text events, while special keys and Ctrl or Alt
 * combinations come from the press, so many cases check that a key is not typed twice or lost
 * between the two.
 */
#include "platform/window/key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace boardvue::platform {
namespace {

using namespace std::string_literals;

SDL_Event key_down(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event key_up(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event event = key_down(key, mod);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  return event;
}

SDL_Event text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // SDL's text field is a fixed array; snprintf cuts a longer string to fit and always ends it
  // with a zero.
  std::snprintf(event.text.text, sizeof event.text.text, "%s", utf8);
  return event;
}

SDL_Event of_type(Uint32 type, Uint8 window_event = 0) {
  SDL_Event event{};
  event.type = type;
  event.window.event = window_event;
  return event;
}

// A key as SDL reports it: the press, the text it types (if any), the release.
std::vector<SDL_Event> typed(SDL_Keycode key, Uint16 mod, const char* utf8 = nullptr) {
  // Press and text both reach the mapper, yet the plain letter d must give one "d". With Ctrl or
  // Alt it is the text that must give nothing: Ctrl+Z with the text "z" yields 1A alone.
  std::vector<SDL_Event> events = {key_down(key, mod)};
  if (utf8) events.push_back(text(utf8));
  events.push_back(key_up(key, mod));
  return events;
}

struct Case {
  const char* what;
  std::vector<SDL_Event> events;
  // A std::string, because many keys begin with a zero byte that would end a C string; the
  // expected values with such a byte need the `s` suffix for the same reason.
  std::string bytes;
  KeyCommand command = KeyCommand::none;
};

TEST(KeyMapper, EventsBecomePcKeyBytes) {
  const Uint16 shift = KMOD_LSHIFT, ctrl = KMOD_LCTRL, alt = KMOD_LALT;
  // Keys without a character give a zero byte and then a code, and a modifier can change that
  // code: F1 is 3B, with Shift 54, with Ctrl 5E, with Alt 68. The function keys count up from
  // there, so F10 is 3B + 9 = 44, but F11 jumps to 85. Some strings are split in two because a hex
  // escape takes in every hex digit after it: "\xc3a" would be read as one number.
  const Case cases[] = {
      {"letter", typed(SDLK_d, 0, "d"), "d"},
      {"the layout's dollar", typed(SDLK_4, shift, "$"), "$"},
      {"the layout's question mark", typed(SDLK_SLASH, shift, "?"), "?"},
      {"space", typed(SDLK_SPACE, 0, " "), " "},
      {"accented letters as code page 437", {text("\xc3\xa9\xc3\x9f")}, "\x82\xe1"},
      {"a character code page 437 lacks", {text("\xe2\x82\xac")}, ""},
      {"a control byte's graphic character", {text("\xe2\x98\xba")}, "\x01"},
      {"cut sequences typing nothing, what follows them kept",
       {text("\xc3"
             "a\xe2\x82"
             "c")},
       "ac"},
      {"an overlong '/' typing nothing",
       {text("\xc0\xaf"
             "b")},
       "b"},
      {"text of several characters", {text("ab")}, "ab"},
      {"Enter", typed(SDLK_RETURN, 0), "\r"},
      {"keypad Enter", typed(SDLK_KP_ENTER, 0), "\r"},
      {"Backspace", typed(SDLK_BACKSPACE, 0), "\b"},
      {"Tab", typed(SDLK_TAB, 0), "\t"},
      {"Shift+Tab", typed(SDLK_TAB, shift), "\0\x0f"s},
      {"Escape", typed(SDLK_ESCAPE, 0), "\x1b"},
      {"Ctrl+A", typed(SDLK_a, ctrl), "\x01"},
      {"Ctrl+Z, its text dropped", typed(SDLK_z, KMOD_RCTRL, "z"), "\x1a"},
      {"Ctrl+Enter", typed(SDLK_RETURN, ctrl), "\n"},
      {"Up", typed(SDLK_UP, 0), "\0\x48"s},
      {"Down", typed(SDLK_DOWN, 0), "\0\x50"s},
      {"Shift+Down", typed(SDLK_DOWN, shift), "\0\x50"s},
      {"Left", typed(SDLK_LEFT, 0), "\0\x4b"s},
      {"Right", typed(SDLK_RIGHT, 0), "\0\x4d"s},
      {"Home", typed(SDLK_HOME, 0), "\0\x47"s},
      {"End", typed(SDLK_END, 0), "\0\x4f"s},
      {"PgUp", typed(SDLK_PAGEUP, 0), "\0\x49"s},
      {"PgDn", typed(SDLK_PAGEDOWN, 0), "\0\x51"s},
      {"Ins", typed(SDLK_INSERT, 0), "\0\x52"s},
      {"Del", typed(SDLK_DELETE, 0), "\0\x53"s},
      {"F1", typed(SDLK_F1, 0), "\0\x3b"s},
      {"F10", typed(SDLK_F10, 0), "\0\x44"s},
      {"F11", typed(SDLK_F11, 0), "\0\x85"s},
      {"F12", typed(SDLK_F12, 0), "\0\x86"s},
      {"Shift+F1", typed(SDLK_F1, shift), "\0\x54"s},
      {"Ctrl+F1", typed(SDLK_F1, ctrl), "\0\x5e"s},
      {"Alt+F1", typed(SDLK_F1, alt), "\0\x68"s},
      {"Ctrl+Left", typed(SDLK_LEFT, ctrl), "\0\x73"s},
      {"Ctrl+Right", typed(SDLK_RIGHT, ctrl), "\0\x74"s},
      {"Ctrl+End", typed(SDLK_END, ctrl), "\0\x75"s},
      {"Ctrl+PgDn", typed(SDLK_PAGEDOWN, ctrl), "\0\x76"s},
      {"Ctrl+Home", typed(SDLK_HOME, ctrl), "\0\x77"s},
      {"Ctrl+PgUp", typed(SDLK_PAGEUP, ctrl), "\0\x84"s},
      {"Ctrl+Up, which the PC keyboard does not give", typed(SDLK_UP, ctrl), ""},
      {"Alt+1", typed(SDLK_1, alt, "1"), "\0\x78"s},
      {"Alt+8", typed(SDLK_8, alt, "8"), "\0\x7f"s},
      {"Alt+9", typed(SDLK_9, KMOD_RALT, "9"), "\0\x80"s},
      {"Alt+0", typed(SDLK_0, alt, "0"), "\0\x81"s},
      {"Alt+Q", typed(SDLK_q, alt, "q"), "\0\x10"s},
      {"Alt+P", typed(SDLK_p, alt, "p"), "\0\x19"s},
      {"Alt+A", typed(SDLK_a, alt, "a"), "\0\x1e"s},
      {"Alt+L", typed(SDLK_l, alt, "l"), "\0\x26"s},
      {"Alt+Z", typed(SDLK_z, alt, "z"), "\0\x2c"s},
      {"Alt+M", typed(SDLK_m, alt, "m"), "\0\x32"s},
      {"Alt+Shift+letter", typed(SDLK_e, alt | shift, "E"), "\0\x12"s},
      {"keypad 2 without Num Lock", typed(SDLK_KP_2, 0), "\0\x50"s},
      {"keypad 2 with Num Lock", typed(SDLK_KP_2, KMOD_NUM, "2"), "2"},
      {"keypad point without Num Lock", typed(SDLK_KP_PERIOD, 0), "\0\x53"s},
      {"modifiers alone",
       {key_down(SDLK_LSHIFT, shift), key_down(SDLK_LCTRL, ctrl), key_down(SDLK_LALT, alt),
        key_down(SDLK_RALT, KMOD_RALT)},
       ""},
      {"text after an Alt key is released",
       [&] {
         // Alt+F2 gives a zero and 69, one above Alt+F1. A text event carries no modifiers of its
         // own, so this shows that nothing remembered from the Alt press swallows the x that
         // follows.
         auto events = typed(SDLK_F2, alt);
         for (const auto& e : typed(SDLK_x, 0, "x")) events.push_back(e);
         return events;
       }(),
       "\0\x69x"s},
      {"Ctrl+C", typed(SDLK_c, ctrl), "", KeyCommand::quit},
      {"closing the window",
       {of_type(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE)},
       "",
       KeyCommand::quit},
      {"the last window gone", {of_type(SDL_QUIT)}, "", KeyCommand::quit},
      {"other window events", {of_type(SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED)}, ""},
      {"Alt+Enter", typed(SDLK_RETURN, alt), "", KeyCommand::toggle_full_screen},
  };
  for (const Case& c : cases) {
    // A new mapper for each case, so that no key state carries over from the one before.
    KeyMapper mapper;
    std::string bytes;
    KeyCommand command = KeyCommand::none;
    for (const SDL_Event& event : c.events) {
      const KeyResult result = mapper.map(event);
      bytes += result.bytes;
      // A command usually comes with one event of several; the release after it reports none and
      // must not wipe it out.
      if (result.command != KeyCommand::none) command = result.command;
    }
    EXPECT_EQ(bytes, c.bytes) << c.what;
    EXPECT_EQ(command, c.command) << c.what;
  }
}

}  // namespace
}  // namespace boardvue::platform
