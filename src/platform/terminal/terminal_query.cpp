/*
 * Finds out what the terminal can draw and chooses the graphics mode. ask_terminal sends the
 * questions and feeds whatever comes back to the decoder, which sorts replies from keys.
 * choose_graphics_mode then puts an explicit setting before the replies, and kitty before sixel
 * before glyphs. The colour count from terminfo matters only when neither of the two replies it
 * checks came.
 */
#include "platform/terminal/terminal_query.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/terminal/terminal_io.h"

namespace boardvue::platform::terminal {

// Device attributes are asked last: terminals answer in order, so that reply ends the wait for the
// others.
const char terminal_questions[] =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[16t"
    "\x1b[c";

void ask_terminal(KeyDecoder& decoder, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  write_output(terminal_questions);
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  unsigned char bytes[256];
  while (!decoder.replies().device_attributes && !decoder.interrupted()) {
    // Worked out afresh each round, so typed keys and interruptions cannot stretch the total wait.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    int count = 0;
    const ReadResult result = read_input(bytes, sizeof bytes, int(left), count);
    // An interrupted read goes on with a count of 0, feeds nothing and waits again.
    if (result == ReadResult::ended || result == ReadResult::timeout) return;
    for (int i = 0; i < count; ++i) decoder.feed(bytes[i]);
  }
}

const char* refusal_by_name(const char* asked, const char* term) {
  // Unset and empty both mean no preference.
  const std::string name = asked ? asked : "";
  if (!name.empty() && name != "glyphs" && name != "symbols" && name != "sixel" &&
      name != "kitty") {
    return "BOARDVUE_TERMINAL_GRAPHICS must be glyphs, symbols, sixel or kitty";
  }
  if (term && std::strcmp(term, "dumb") == 0) {
    return "the terminal (TERM=dumb) cannot move the cursor or show colour";
  }
  return nullptr;
}

ModeChoice choose_graphics_mode(const char* asked, const KeyDecoder::Replies& replies,
                                const char* term, int colours) {
  if (const char* refusal = refusal_by_name(asked, term)) return {GraphicsMode::glyphs, refusal};
  const std::string name = asked ? asked : "";
  if (name == "glyphs") return {GraphicsMode::glyphs};
  if (name == "symbols") return {GraphicsMode::symbols};
  // An explicit mode is taken without looking at the replies.
  if (name == "sixel") return {GraphicsMode::sixel};
  if (name == "kitty") return {GraphicsMode::kitty};
  const bool answered = replies.device_attributes || replies.kitty;
  // Both 0 and -1 count as no colours.
  if (!answered && colours <= 0) {
    return {GraphicsMode::glyphs,
            "the terminal answers no questions and has no colours in terminfo"};
  }
  if (replies.kitty) return {GraphicsMode::kitty};
  if (replies.sixel) return {GraphicsMode::sixel};
  return {GraphicsMode::glyphs};
}

int terminfo_colours(const char* term) {
  if (!term || !*term) return -1;
  // The name goes unquoted into a shell command, so a character outside this set gives -1:
  // "xterm-256color" passes, "a b" does not.
  for (const char* c = term; *c; ++c) {
    const bool safe = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                      (*c >= '0' && *c <= '9') || std::strchr("+-._", *c);
    if (!safe) return -1;
  }
  const std::string command = std::string("tput -T ") + term + " colors 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  int colours = -1;
  if (std::fscanf(pipe, "%d", &colours) != 1) colours = -1;
  // Closed even when no number was read; a failing tput also gives -1.
  return ::pclose(pipe) == 0 ? colours : -1;
}

}  // namespace boardvue::platform::terminal
