// A PGN game as a game file that the replay plays to its end, and the names import gives it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pgn/pgn.h"
#include "pgn/problem.h"

namespace boardvue::pgn {

struct ComposedGame {
  bool ok = false;
  Problem problem;                   // why the game cannot be written, at which move
  std::string text;                  // the game file
  std::vector<std::string> entries;  // what the decoder will record, move by move
  int half_moves = 0;
  bool partial = false;  // not ok, but `text` holds the moves before the problem
};

// With `partial`, a game the format cannot hold is written up to the move that cannot be,
// ending in a comment that says so.
ComposedGame compose_game_file(const PgnGame& game, bool partial = false);
// What compose_game_file finds of a game, `ok`, `problem` and `half_moves`, with no text and
// the entries of the moves alone: the moves are played and written, the file is not made.
ComposedGame compose_game_moves(const PgnGame& game);

// A comment's text without its embedded commands ("[%clk 0:02:25]"), which are for programs:
// a blank in the place of each, and each one's text ("clk 0:02:25") into `commands` if given.
std::string without_commands(const std::string& text, std::vector<std::string>* commands = nullptr);

// How many panel lines a comment gives at most: before the moves, and after a move.
inline constexpr std::size_t leading_comment_lines = 8;
inline constexpr std::size_t move_comment_lines = 2;

// A panel line a game file shows for the notes of the movetext, and which note it comes from.
struct ShownLine {
  std::size_t note = 0;  // index in the notes
  std::string text;      // without the "* " the file writes before it
};
// The panel lines `notes` give, `room` at most: each comment's human text wrapped in
// `per_comment` lines at most, each variation's moves in one, a NAG in none.
std::vector<ShownLine> shown_note_lines(const std::vector<PgnNote>& notes, std::size_t per_comment,
                                        std::size_t room);

// "White - Black, year" from the tags, in at most 36 characters.
std::string game_title(const PgnGame& game);
// What a game without players is, as its title says it: its event, else the opening it shows
// ("Polish, Tuebingen variation"), after its ECO code ("A00 Polish, ...") with `eco`.
std::string game_subject(const PgnGame& game, bool eco = false);
// Plain ASCII for the replay screen: accented Latin letters lose their accents, other signs
// become their nearest ASCII, and what has none (or is not valid UTF-8) is left out.
std::string ascii_text(std::string_view utf8);
// Base name of the game file: the PGN file's name, numbered when it holds several games.
// Seven characters at most, so that the replay screen can still export to NAME.chz: seven
// digits name at most 9,999,999 games, and a game numbered past them has no name ("").
inline constexpr int max_named_games = 9'999'999;
std::string game_file_base(std::string_view pgn_path, int number, int count);
// The same from a stem (of letters in lower case, digits, _ and -), cut to leave room for
// the number, which takes the digits of the count, two at least, or more of its own; a
// single game is the stem alone, and its numbers from 2 on (where that name is taken) are
// written as a second game's.
std::string numbered_file_base(const std::string& stem, int number, int count);
// The stem of the PGN file's name: its letters in lower case, its digits, _ and -; "game"
// when that leaves nothing, and for standard input.
std::string pgn_stem(std::string_view pgn_path);
// Why `stem` (as --as gives it) can name no game, or "".
std::string stem_problem(std::string_view stem);

// The characters of `text` that a stem keeps, in lower case.
std::string name_stem(std::string_view text);

}  // namespace boardvue::pgn
