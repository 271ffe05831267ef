// What a game file's own lines say of the game: its title, its comment lines, its result.
#pragma once

#include <string>
#include <string_view>

namespace boardvue::wholegame {

// A title line's text as the title shows it: after its '>', printable ASCII up to the first
// character that is not, blanks off both ends.
std::string title_text(const char* line);

struct TitleTags {
  std::string event = "?", white = "?", black = "?", date = "????.??.??";
};

// The title line reads "White - Black, year" when the game file was made by import; a year
// at the end of any other title is still its date, and the rest of it the event.
TitleTags tags_from_title(std::string title);

// A comment line of the game file ("* text") as PGN comment text: trimmed, no control
// characters, no closing brace.
std::string comment_text(const std::string& raw);

// The word a move line gives for Black's move, after its number and White's: empty for none.
std::string blacks_word(std::string_view move_line);

// A line of the file as UTF-8: as it is when it is UTF-8 already, else its bytes as the PC
// screen shows them (code page 437).
std::string line_as_utf8(std::string_view line);

// What a line of a game file may carry at its ends: blanks, tabs and line ends.
inline constexpr std::string_view line_blanks = " \t\r\n";

}  // namespace boardvue::wholegame
