/*
 * Holds the whole game of the running replay and keeps the display's pane in step with it: showing
 * reads the game and sets the key hook, each key then reports the current step, and hiding undoes
 * both.
 */
#include "wholegame/shown_game.h"

#include <memory>

#include "platform/display.h"
#include "replay/key_loop.h"
#include "wholegame/whole_game.h"

namespace boardvue::wholegame {

namespace {

// The game of the replay that runs; empty between replays.
WholeGame shown;

void follow_key() {
  platform::display().show_pane_step(shown_step(shown));
}

}  // namespace

void show_whole_game(const std::string_view* content) {
  shown = read_whole_game(content);
  platform::display().set_game_pane(std::make_shared<const platform::GamePane>(game_pane(shown)));
  platform::display().show_pane_step(0);
  key_taken_hook = follow_key;
}

void hide_whole_game() {
  // Unhooked first, so no key looks up a step in the emptied game.
  key_taken_hook = nullptr;
  shown = WholeGame{};
  platform::display().set_game_pane(std::make_shared<const platform::GamePane>());
}

}  // namespace boardvue::wholegame
