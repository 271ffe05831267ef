// Names and tag values shown where they cannot do harm: on a terminal, in a tab-separated row,
// in JSON. A game file or a PGN tag may hold any byte, an escape sequence included.
#pragma once

#include <string>
#include <string_view>

namespace boardvue::chxtool {

// For a terminal, as ls -b shows names: \t \n \r, a control character (C0, DEL) in octal
// (\033), each byte of a C1 control and each byte that begins no well-formed UTF-8 sequence as
// \xHH, a backslash as \\. Other text is kept, so what is shown reads back as it was.
std::string terminal_text(std::string_view text);
// A field of a tab-separated row: tab, newline, carriage return and backslash as \t \n \r \\.
std::string tab_field(std::string_view text);
// A JSON string, quotes included, valid on any bytes: a byte that begins no well-formed UTF-8
// sequence stands for the character Latin-1 gives it (\u00ff), and the control characters (C0,
// DEL, C1) are escaped too, so that not even a terminal is harmed by it.
std::string json_string(std::string_view text);

// Whether standard output, or standard error, is a terminal.
bool out_is_terminal();
bool err_is_terminal();
// A line of text, without its line end, to standard output or standard error: escaped as
// terminal_text when that is a terminal, else as it is. A line to standard error is written in
// one piece, so that lines from a long run do not mingle.
void out_line(std::string_view line);
void err_line(std::string_view line);

}  // namespace boardvue::chxtool
