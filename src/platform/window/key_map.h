// SDL keyboard events turned into the bytes a PC keyboard gives a DOS program.
#pragma once

#include <SDL.h>

#include <string>

namespace boardvue::platform {

// What one event asks of the display besides key bytes.
enum class KeyCommand { none, quit, toggle_full_screen };

struct KeyResult {
  std::string bytes;  // an extended key is 0 followed by its scan code
  KeyCommand command = KeyCommand::none;
};

// Stateful only in one respect: SDL follows a key press with its text, and the text of a
// key pressed with Alt or Ctrl has already been answered by the press.
class KeyMapper {
 public:
  KeyResult map(const SDL_Event& event);

 private:
  KeyResult key_down(const SDL_Keysym& key);
  KeyResult text(const char* utf8);

  bool text_answered_ = false;
};

}  // namespace boardvue::platform
