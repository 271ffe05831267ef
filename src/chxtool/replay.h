// Replaying a game file with the program's own loader and decoder, as the replay screen does.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chess/position.h"
#include "position/error_codes.h"
#include "wholegame/replayed_moves.h"

namespace boardvue::chxtool {

// What the loader makes of a game file, line by line, with the file's line numbers.
struct ChxLines {
  // Which read of the file the loader took each game line, the title and its last line from.
  std::vector<std::int64_t> read;  // game line index -> read (0: the loader's own entry)
  std::int64_t title_read = 0;
  std::int64_t last_read = 0;

  // Those reads' lines of the file; empty while the file is not read again.
  std::string title;                  // the text of the last title line, as written
  std::vector<int> file_line;         // game line index -> line of the file (0: the loader's)
  std::vector<std::string> raw_text;  // game line index -> the text read for it
  int rejected_record_line = 0;       // the setup record the loader refuses, if any
};

using wholegame::DecodedMove;
using wholegame::legal_move_for;
using wholegame::long_form;

// A game line as the loader stores it, NUL-terminated within its size.
using ChxGameLine = std::array<char, 20>;

struct Replay {
  enum class Status { ok, missing, load_error, move_error };
  Status status = Status::ok;
  int error_code = 0;
  int error_line = 0;        // line of the file
  int error_game_line = -1;  // for a move error: the game line, as DecodedMove::game_line
  bool setup = false;        // the file places its own start position
  chess::Position start;     // the pieces when the replay starts
  std::vector<DecodedMove> moves;
  ChxLines lines;
  std::vector<ChxGameLine> game_lines;  // as loaded, START to RETURN
  int last_move_line = 0;
  std::int64_t lines_lost = 0;  // lines of the file the loader could not keep
  std::string text;             // the file as read, when it was read whole (small files)

  int half_moves() const;  // decoded moves other than null moves
};

// The chess position the replay starts from: its pieces; White to move unless the file opens
// with White's king standing still; the castlings the game makes from its first position; the
// number of the first move line when the position is not the normal start.
chess::Position starting_position(const Replay& r);
// The text of a stored game line.
std::string game_line_text(const Replay& r, std::size_t line);
// Says on standard error why the file could not be loaded (missing, or a setup record
// refused); false when it was loaded.
bool report_load_failure(const std::string& name, const Replay& r);
// A warning when the file has lines the loader could not keep; empty otherwise.
std::string lost_lines_warning(const Replay& r);

// Whether a replay reads the file a second time for its line numbers and texts (`lines`, the
// moves' file_line and error_line) or leaves that to add_file_lines.
enum class FileLines { read, later };

struct ReplayOptions {
  int max_half_moves = -1;  // moves other than null moves to play; -1: to the end
  FileLines file_lines = FileLines::read;
  bool boards = true;                 // each move's board, in DecodedMove::board
  const std::string* text = nullptr;  // the file's content, replayed in place of reading it
  // The file as read already with whole_file_limit (ReadAhead), taken into Replay::text;
  // empty where it could not be read whole, which leaves the file to the loader.
  std::string* read = nullptr;
};

// A game file is small: read whole, it serves the loader and the line numbers alike.
inline constexpr std::size_t whole_file_limit = 1 << 20;

// Replays to the end, or until `max_half_moves` moves other than null moves are played; the
// replay screen is left in the framebuffer.
Replay replay_game_file(const std::string& path, const ReplayOptions& options);
Replay replay_game_file(const std::string& path, int max_half_moves = -1,
                        FileLines file_lines = FileLines::read);
// Reads the file's lines for a replay made with FileLines::later (from the text it read,
// when it kept it).
void add_file_lines(Replay& r, const std::string& path);

}  // namespace boardvue::chxtool
