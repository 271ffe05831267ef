// Asking the terminal what it can show, and choosing how to draw the graphics screen.
#pragma once

#include "platform/terminal/key_decoder.h"

namespace boardvue::platform::terminal {

enum class GraphicsMode { glyphs, symbols, sixel, kitty };

// The kitty graphics query, the cell size, then the primary device attributes: every terminal
// answers the last, so its answer means no other is still to come.
extern const char terminal_questions[];

// The longest the questions may hold up the start, in all.
constexpr int question_timeout_ms = 100;

// Sends the questions and reads until the device attributes are answered or `timeout_ms` have
// passed. Every byte read goes through `decoder`, so keys typed meanwhile wait in it and
// answers coming later are still taken out of the keys.
void ask_terminal(KeyDecoder& decoder, int timeout_ms);

struct ModeChoice {
  GraphicsMode mode = GraphicsMode::glyphs;
  const char* refusal = nullptr;  // set when the terminal cannot be used at all
};

// Why BOARDVUE_TERMINAL_GRAPHICS (`asked`) or TERM alone rule the terminal out; null when
// they do not.
const char* refusal_by_name(const char* asked, const char* term);

// `asked`: BOARDVUE_TERMINAL_GRAPHICS, or null; `term`: TERM; `colours`: what terminfo gives
// TERM (tput colors), -1 when it knows nothing.
ModeChoice choose_graphics_mode(const char* asked, const KeyDecoder::Replies& replies,
                                const char* term, int colours);

// The colours terminfo gives `term`, -1 when it does not know it.
int terminfo_colours(const char* term);

}  // namespace boardvue::platform::terminal
