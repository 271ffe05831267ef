// The whole game the displays show beside a replay, while it runs.
#pragma once

#include <string_view>

namespace boardvue::wholegame {

// The loaded game, its replay at its start, given to the display as its pane; after every key
// of the replay the display is told which step it shows. `content` as read_whole_game takes it.
void show_whole_game(const std::string_view* content);
// The pane emptied and the keys no longer followed.
void hide_whole_game();

}  // namespace boardvue::wholegame
