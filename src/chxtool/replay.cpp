/*
 * Loads a game file through the program's global loader state, steps through its moves and copies
 * the outcome into a Replay that no longer depends on those globals. A replay resets the state,
 * loads, records which read each stored line came from, saves the starting board and then steps
 * forward until the end, the limit or an error. Line numbers come from a separate pass that reads
 * the text again and matches it against the recorded reads. Because the state is global, replays
 * must run one at a time, and each leaves its last screen in the framebuffer.
 */
#include "chxtool/replay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "chxtool/escape.h"
#include "control/game_state.h"
#include "display/gfx.h"
#include "gamefile/loader.h"
#include "gamefile/setup_records.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/files.h"
#include "position/board.h"
#include "position/decoder.h"
#include "position/move_line.h"
#include "replay/key_loop.h"
#include "replay/replay_start.h"
#include "replay/stepping.h"
#include "wholegame/file_text.h"
#include "wholegame/replayed_moves.h"

namespace boardvue::chxtool {

using wholegame::read_board;

namespace {

static_assert(sizeof(ChxGameLine) == sizeof(GameLine));

// Bounds the stepping loop even if replay_stop never becomes 'y'; at two moves a line, it still
// covers every line the array can hold.
constexpr int step_limit = 2 * game_lines_size;

// Console text goes nowhere; a key wait (after a refused setup record) gets a key, Enter,
// up to 64 of them a game: a headless display fed 64 line ends, without its buffers.
class QuietDisplay : public platform::Device {
 public:
  void write_text(std::string_view) override {}
  void clear_text() override {}
  std::optional<unsigned char> read_key(platform::KeyRead) override {
    if (keys_left_ == 0) return std::nullopt;
    --keys_left_;
    return '\n';
  }
  std::optional<std::string> read_line() override {
    if (keys_left_ == 0) return std::nullopt;
    --keys_left_;
    return std::string();
  }
  bool enter_graphics() override { return true; }
  void leave_graphics() override {}

 private:
  // One budget shared by read_key and read_line. Each replay installs a new display, so it starts
  // again at 64.
  int keys_left_ = 64;
};

void install_quiet_display() {
  platform::install_display(std::make_unique<QuietDisplay>());
}

// The line of the file and the text of each read of it the loader took a line from: the file
// is read again as the loader reads it, a line or the piece of one that fits work_line.
void read_file_lines(ChxLines& lines, const std::string& path, const std::string& text_read) {
  // Sorted and without duplicates, the wanted reads can be met in a single forward pass over the
  // file, and `of` can find them by binary search.
  std::vector<std::int64_t> wanted = lines.read;
  wanted.push_back(lines.title_read);
  wanted.push_back(lines.last_read);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  std::vector<std::pair<int, std::string>> found(wanted.size());  // in the order of `wanted`
  platform::TextReader reader;
  char text[sizeof work_line];
  bool opened = true;
  if (!text_read.empty()) {
    reader.open_text(text_read);
  } else {
    opened = reader.open_exact(path.c_str());
  }
  if (opened) {
    int physical = 1;
    std::size_t next = 0;
    for (std::int64_t n = 1; next < wanted.size() && reader.read_line(text, sizeof text); ++n) {
      const std::size_t length = std::strlen(text);
      while (next < wanted.size() && wanted[next] < n) ++next;
      if (next < wanted.size() && wanted[next] == n) found[next] = {physical, text};
      if (length > 0 && text[length - 1] == '\n') ++physical;
    }
  }
  const auto of = [&](std::int64_t read) -> const std::pair<int, std::string>& {
    static const std::pair<int, std::string> none{0, ""};
    if (read == 0) return none;
    const auto at = std::lower_bound(wanted.begin(), wanted.end(), read) - wanted.begin();
    return found[static_cast<std::size_t>(at)];
  };
  lines.file_line.assign(lines.read.size(), 0);
  lines.raw_text.assign(lines.read.size(), "");
  for (std::size_t i = 0; i < lines.read.size(); ++i) {
    lines.file_line[i] = of(lines.read[i]).first;
    lines.raw_text[i] = of(lines.read[i]).second;
  }
  lines.title =
      lines.title_read == 0 ? "" : wholegame::title_text(of(lines.title_read).second.c_str());
  lines.rejected_record_line = of(lines.last_read).first;
}

// What the loader recorded of where its stored lines came from.
void take_loader_reads(ChxLines& lines) {
  // Entries 0 to line_count are in use, hence the + 1, held within the array's size.
  // replay_game_file uses the same bound for game_lines, so one index serves both lists.
  const int stored = std::max(0, std::min<int>(line_count + 1, game_lines_size));
  lines.read.assign(game_line_read, game_line_read + stored);
  lines.title_read = title_read;
  lines.last_read = reads_done;
}

bool is_comment_entry(const char* text) {
  return text[0] == '*';
}

void step_through(Replay& r, int max_half_moves, bool boards) {
  // A game line holds two moves at most: the list is not grown a move at a time.
  r.moves.reserve(static_cast<std::size_t>(2 * line_count + 2));
  int played = 0;
  for (int steps = 0; steps < step_limit && replay_stop != 'y'; ++steps) {
    // Tested before each step: a limit of 0 plays nothing, and a negative one plays to the end.
    // Null moves are recorded but do not count towards it.
    if (max_half_moves >= 0 && played >= max_half_moves) return;
    // Filled in place, and taken back if the step makes no move.
    DecodedMove& m = r.moves.emplace_back();
    // Board, side and line are taken before step_forward, so they describe the position the move
    // is made from.
    if (boards) read_board(board, m.board);
    m.side = side_to_move;
    m.game_line = side_to_move == 'W' ? current_line + 1 : current_line;
    const std::int16_t before = played_count;
    step_forward();
    if (error_flag == 'y') {
      r.status = Replay::Status::move_error;
      r.error_code = error_code;
      // Copied before pop_back, which destroys the entry `m` refers to.
      r.error_game_line = m.game_line;
      r.moves.pop_back();
      return;
    }
    // Nothing new in played_moves, or only a comment, means the step made no move; the loop goes
    // on without counting it.
    if (played_count == before || is_comment_entry(played_moves[before].text)) {
      r.moves.pop_back();
      continue;
    }
    m.set_entry(played_moves[before].text);
    if (!m.null_move()) ++played;
  }
}

// Gives 0 for a line outside the list, which includes every line while the file's lines have not
// been read yet.
int file_line_of(const ChxLines& lines, int game_line) {
  const bool stored = game_line >= 0 && game_line < static_cast<int>(lines.file_line.size());
  return stored ? lines.file_line[static_cast<std::size_t>(game_line)] : 0;
}

void number_lines(Replay& r) {
  for (DecodedMove& m : r.moves) m.file_line = file_line_of(r.lines, m.game_line);
  if (r.status == Replay::Status::move_error) {
    r.error_line = file_line_of(r.lines, r.error_game_line);
  } else if (r.status != Replay::Status::ok) {
    r.error_line = r.lines.rejected_record_line;
  }
}

// Why the file cannot be read, as the system says; "" when it can.
std::string read_problem(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  // Opening is not proof enough: a directory opens for reading but fails at the first read. An
  // empty file reads 0 bytes and counts as readable.
  char byte;
  const bool read = ::read(fd, &byte, 1) >= 0;
  // Saved before close, which may change errno.
  const int error = errno;
  ::close(fd);
  return read ? "" : std::strerror(error);
}

}  // namespace

chess::Position starting_position(const Replay& r) {
  const std::size_t first =
      r.moves.empty() ? 0 : static_cast<std::size_t>(r.moves.front().game_line);
  const std::string text = first < r.game_lines.size() ? game_line_text(r, first) : "";
  return wholegame::starting_position(r.setup, r.start, r.moves,
                                      wholegame::first_line_number(text));
}

std::string game_line_text(const Replay& r, std::size_t line) {
  const ChxGameLine& text = r.game_lines[line];
  return std::string(text.data(), strnlen(text.data(), text.size()));
}

// A move error is not a load failure: it returns false here, and the caller has to check for it.
bool report_load_failure(const std::string& name, const Replay& r) {
  if (r.status == Replay::Status::missing) {
    const std::string why = read_problem(name);
    err_line(name + ": cannot read the file" + (why.empty() ? "" : ": " + why));
    return true;
  }
  if (r.status == Replay::Status::load_error) {
    err_line(name + ":" + std::to_string(r.error_line) + ": error " + std::to_string(r.error_code) +
             ": " + error_meaning(r.error_code));
    return true;
  }
  return false;
}

std::string lost_lines_warning(const Replay& r) {
  if (r.lines_lost == 0) return "";
  return "the file holds more lines than the replay reads: " + std::to_string(r.lines_lost) +
         " line" + (r.lines_lost == 1 ? " is" : "s are") + " lost";
}

int Replay::half_moves() const {
  int n = 0;
  for (const DecodedMove& m : moves) n += m.null_move() ? 0 : 1;
  return n;
}

Replay replay_game_file(const std::string& path, int max_half_moves, FileLines file_lines) {
  ReplayOptions options;
  options.max_half_moves = max_half_moves;
  options.file_lines = file_lines;
  return replay_game_file(path, options);
}

Replay replay_game_file(const std::string& path, const ReplayOptions& options) {
  Replay r;
  install_quiet_display();
  // An earlier replay may have left graphics on; they are left after the quiet display is in
  // place, and before the state is reset.
  if (platform::graphics_on()) gfx_leave_graphics();
  reset_game_state();
  if (options.read != nullptr) {
    r.text = std::move(*options.read);
  } else if (options.text == nullptr) {
    platform::read_small_file(path.c_str(), whole_file_limit, r.text);
  }
  // Refers to the caller's text or to r.text without a copy; `view` points into the same
  // characters, so neither may change until the load is over.
  const std::string& text = options.text != nullptr ? *options.text : r.text;
  const std::string_view view = text;
  load_name = path.c_str();
  load_exact_path = 'y';  // a path as given: the program's DOS name rules are not chxtool's
  // A text given is the file even when empty: the file may have no name yet.
  if (options.text != nullptr || !text.empty()) load_text = &view;
  load_game_file();
  // The loader's globals point at `view` and at the path's characters, which may not outlive this
  // call, so they are cleared as soon as loading ends.
  load_text = nullptr;
  load_exact_path = 'n';
  load_name = "";
  take_loader_reads(r.lines);
  if (options.file_lines == FileLines::read) read_file_lines(r.lines, path, text);
  // Without a loaded game, setup_error tells a refused setup record from a file that could not be
  // read; only the former carries an error code.
  if (game_loaded != 'y') {
    r.status = setup_error == 'y' ? Replay::Status::load_error : Replay::Status::missing;
    r.error_code = setup_error == 'y' ? error_code : 0;
    number_lines(r);
    return r;
  }
  r.setup = setup_state != 'n';
  const int stored = std::max(0, std::min<int>(line_count + 1, game_lines_size));
  r.game_lines.resize(static_cast<std::size_t>(stored));
  for (int i = 0; i < stored; ++i) {
    std::memcpy(r.game_lines[static_cast<std::size_t>(i)].data(), game_lines[i], sizeof(GameLine));
  }
  r.last_move_line = last_move_line;
  r.lines_lost = lines_lost;
  start_replay();
  // Must come between start_replay, which sets up the board, and the first step, which may change
  // it.
  read_board(board, r.start);
  step_through(r, options.max_half_moves, options.boards);
  number_lines(r);
  return r;
}

// Relies on the read numbers the replay recorded in r.lines. Numbering runs again because the
// moves and the error had no file lines until now.
void add_file_lines(Replay& r, const std::string& path) {
  read_file_lines(r.lines, path, r.text);
  number_lines(r);
}

}  // namespace boardvue::chxtool
