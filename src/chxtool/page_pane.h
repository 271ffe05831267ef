// The game pane of a web page: the whole game as text beside the canvas, the position shown as
// FEN, and the game as PGN to take away.
#pragma once

#include <string>
#include <vector>

#include "platform/game_pane.h"

namespace boardvue::chxtool {

struct PagePane {
  platform::GamePane pane;  // empty: the page has no pane
  std::string pgn;          // the game as chxtool export writes it; empty: no link
  std::string pgn_name;     // the name the link saves it under
};

// The pane's element, its runs as spans in their order.
std::string pane_html(const PagePane& pane);

// What the page's script needs of the pane: per step the marked run and the FEN; JSON safe in
// a script element.
std::string pane_json(const platform::GamePane& pane);

// `text` for an address: every byte but letters, digits and -._~ as %XX.
std::string percent_encoded(const std::string& text);

// `numbers` as a JSON list.
void append_numbers(std::string& out, const std::vector<int>& numbers);

// JSON for a script element: no "</" or "<!--" may end it early.
std::string script_safe(const std::string& json);

}  // namespace boardvue::chxtool
