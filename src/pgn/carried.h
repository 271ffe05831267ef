// What a game file carries for the trip back to PGN without the replay showing it.
//
// The loader reads every title line and keeps only the last as the title; the others leave
// nothing on the screen. So what an imported game holds besides its main line rides in title
// lines that begin with ">;": a tag as ">;[Name "value"]"; the movetext that follows the
// main line's Nth move (0: before the first) as ">;@N" and that text (NAGs, comments,
// variations; a mark glued to the move comes first, unspaced); comments before the tags as
// ">;^{text}"; the game's own result token as ">;=1-0" (">;=" for none). A longer record goes on in
// lines that begin with ">;+". Each line holds at most 78 bytes, what the loader reads at once;
// control characters are carried as spaces, so nothing in them is what the reader treats specially
// (line ends, NUL, Ctrl+Z). The game's own title line comes last. Files of earlier imports carry
// comments as ">;{text}" after the game line they follow, and no result record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace boardvue::platform {
class TextReader;
}

namespace boardvue::pgn {

inline constexpr std::string_view carried_mark = ">;";

struct CarriedRecord {
  int after_game_line = 0;  // the stored game line it follows (0: none, START)
  std::string text;         // "[Site \"Wien\"]" or "{text}"
};

// The lines that carry one record, each with its line end.
std::string carried_lines(std::string_view record);
// A tag record, its control characters as spaces.
std::string carried_tag(std::string_view name, std::string_view value);
// The record of the movetext after the main line's move `move` (0: before the first).
std::string carried_notes(int move, std::string_view movetext);
// The record of the game's result token ("" for none).
std::string carried_result(std::string_view token);
// The record of the movetext before the game's tags.
std::string carried_prelude(std::string_view movetext);

// The records of a game file, with the game line each follows: `reads` gives, for each stored
// game line, which read of the file it came from (0 for the loader's own lines). The file's
// content when it is at hand, else the file is read.
// `cut`, when given, says whether the file carries more than is read (2 MiB).
std::vector<CarriedRecord> read_carried(const std::string& path, const std::string& content,
                                        const std::vector<std::int64_t>& reads,
                                        bool* cut = nullptr);

// The same from a reader opened on the file, which `each_read`, when given, sees too: every
// read taken, numbered from 1, as read (its line end included).
using EachRead = std::function<void(std::int64_t read, std::string_view text)>;
std::vector<CarriedRecord> read_carried(platform::TextReader& reader,
                                        const std::vector<std::int64_t>& reads, bool* cut,
                                        const EachRead& each_read);

// A tag record's name and value; false when the record is not a tag.
bool carried_tag_parts(const std::string& record, std::string& name, std::string& value);
// A comment record's text; false when the record is not a comment.
bool carried_comment_text(const std::string& record, std::string& text);
// A movetext record's move and text; false when the record is not one.
bool carried_notes_parts(const std::string& record, int& move, std::string& movetext);
// A result record's token; false when the record is not one.
bool carried_result_token(const std::string& record, std::string& token);
// A prelude record's movetext; false when the record is not one.
bool carried_prelude_text(const std::string& record, std::string& movetext);

}  // namespace boardvue::pgn
