// chxtool list: one line per game file or PGN game, to see what a folder or an archive holds.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "chxtool/commands.h"
#include "chxtool/escape.h"
#include "chxtool/list.h"
#include "chxtool/replay.h"
#include "chxtool/workers.h"
#include "display/gfx.h"
#include "gamefile/loader.h"
#include "pgn/compose.h"
#include "pgn/compressed.h"
#include "pgn/pgn.h"
#include "platform/files.h"
#include "platform/trimmed.h"

namespace boardvue::chxtool {

namespace {

namespace fs = std::filesystem;

// Turns the names given into rows, one per game file or PGN game, and writes them to standard
// output as an aligned table, tab-separated fields or JSON lines. A game file is replayed by
// game_file_row, a PGN game is only composed in list_pgn_file, and both hand a ListRow to one
// Printer. With one job this runs in turn in the process itself; with more, list_in_workers takes
// the game files' rows back from workers as bytes and fits the PGN files between them. A row that
// is not ok or an input that cannot be read makes the exit status a failure, but the listing goes
// on to the next name.
enum class Form { table, tabs, json };

using Row = ListRow;

// Game number 0 marks the row of a game file. The games of a PGN file go by number alone, so only
// the JSON form tells which file they came from.
std::string name_of(const Row& row) {
  return row.game == 0 ? row.file : std::to_string(row.game);
}

std::string json_line(const Row& row) {
  std::string out = "{\"file\":" + json_string(row.file);
  if (row.game != 0) out += ",\"game\":" + std::to_string(row.game);
  out += ",\"title\":" + json_string(row.title);
  out += ",\"half_moves\":" + std::to_string(row.half_moves);
  out += std::string(",\"setup\":") + (row.setup ? "true" : "false");
  out += std::string(",\"ok\":") + (row.ok ? "true" : "false");
  // The error code and line come from a replay that stopped; a row that fails with a reason has
  // neither to give.
  if (!row.ok && row.reason.empty()) {
    out += ",\"error\":" + std::to_string(row.code) + ",\"line\":" + std::to_string(row.line);
  }
  if (!row.reason.empty()) out += ",\"reason\":" + json_string(row.reason);
  return out + "}\n";
}

// Each cell escaped as its form needs: a table is read on a terminal.
std::vector<std::string> cells_of(const Row& row, Form form) {
  const auto cell = form == Form::table ? terminal_text : tab_field;
  return {cell(name_of(row)), cell(row.title), std::to_string(row.half_moves),
          row.setup ? "yes" : "no", cell(status_of(row))};
}

// Rows go out as they come, but a table is aligned: it is held a block at a time, and its
// columns never narrow from one block to the next.
class Printer {
 public:
  explicit Printer(Form form) : form_(form) {}
  // Writes the last, partly filled block: a table's final rows appear only when the printer is
  // destroyed.
  ~Printer() { flush(); }
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  void add(const Row& row) {
    if (form_ == Form::json) {
      std::cout << json_line(row);
    } else if (form_ == Form::tabs) {
      const auto cells = cells_of(row, form_);
      std::cout << cells[0] << '\t' << cells[1] << '\t' << cells[2] << '\t' << cells[3] << '\t'
                << cells[4] << '\n';
    } else {
      held_.push_back(cells_of(row, form_));
      // With 2500 rows, blocks go out after row 1024 and row 2048, and the destructor writes the
      // other 452.
      if (held_.size() == block) flush();
    }
  }

 private:
  static constexpr std::size_t block = 1024;
  static constexpr std::size_t columns = 5;

  void flush() {
    if (held_.empty()) return;
    // The heading joins the first block before the widths are measured, so a column is never
    // narrower than its heading. With no rows at all, flush has already returned and no heading is
    // printed.
    if (!headed_) held_.insert(held_.begin(), {"NAME", "TITLE", "HALF-MOVES", "SETUP", "STATUS"});
    headed_ = true;
    for (const auto& cells : held_) {
      for (std::size_t c = 0; c < columns; ++c) width_[c] = std::max(width_[c], cells[c].size());
    }
    for (const auto& cells : held_) print(cells);
    held_.clear();
  }

  void print(const std::vector<std::string>& cells) const {
    std::string line;
    for (std::size_t c = 0; c < columns; ++c) {
      const bool right = c == 2;  // a count
      // Needs flush to have measured these cells first: the sizes are unsigned, and a cell wider
      // than its column would wrap round to a huge pad.
      const std::string pad(width_[c] - cells[c].size(), ' ');
      line += right ? pad + cells[c] : cells[c];
      // A count of 84 in a column 10 wide is 8 spaces, the digits, then the 2-space gap. The last
      // column gets no padding, so lines do not end in blanks.
      if (c + 1 < columns) line += right ? "  " : pad + "  ";
    }
    std::cout << line << '\n';
  }

  Form form_;
  std::vector<std::vector<std::string>> held_;
  std::size_t width_[columns] = {};
  bool headed_ = false;
};

std::string lower(std::string text) {
  // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// `extension` must be given in lower case with its dot: "A.CHX" matches ".chx".
bool has_extension(const std::string& path, const char* extension) {
  return lower(fs::path(path).extension().string()) == extension;
}

// The loader keeps the title of the last file it read a title from: a file without one has
// none.
std::string title_of(const Replay& r) {
  // game_title is shared by all replays, so this must be called after the replay that gave `r` and
  // before the next one.
  if (r.lines.title_read == 0) return "";
  std::string text = game_title;
  if (!text.empty() && text[0] == '>') text.erase(0, 1);
  return platform::trimmed(text);
}

// `text` is the file as read ahead.
bool list_game_file(const std::string& name, std::string text, Printer& printer) {
  const Row row = game_file_row(name, &text);
  printer.add(row);
  return row.ok;
}

// `read`: the games read whole.
std::string stopped(const pgn::PgnReader& reader, int read) {
  switch (reader.end()) {
    case pgn::PgnReader::End::unreadable:
      return reader.error_text() + " (in game " + std::to_string(read + 1) + ")";
    case pgn::PgnReader::End::input:
      break;
  }
  return "";
}

bool list_pgn_file(const std::string& path, Printer& printer) {
  std::string why;
  const auto source = pgn::open_pgn_input(path, why);
  if (!source) {
    err_line("chxtool list: cannot read " + path + ": " + why);
    return false;
  }
  pgn::PgnReader reader(*source);
  bool all_ok = true;
  int read = 0;
  // `read` is set only after a game's row is added, so when next fails it still holds the last
  // whole game: 3 there makes the message say game 4.
  for (pgn::PgnGame game; reader.next(game); read = game.number) {
    const pgn::ComposedGame composed = pgn::compose_game_moves(game);
    Row row;
    row.file = path;
    row.game = game.number;
    row.title = pgn::game_title(game);
    row.half_moves = composed.half_moves;
    row.setup = !game.tag("FEN").empty();
    row.ok = composed.ok;
    row.reason = composed.problem.text();
    printer.add(row);
    all_ok = all_ok && row.ok;
  }
  why = stopped(reader, read);
  if (!why.empty()) {
    err_line("chxtool list: cannot read " + path + ": " + why);
    return false;
  }
  return all_ok;
}

bool list_one(const std::string& name, Printer& printer) {
  std::error_code error;
  if (fs::is_directory(name, error)) {
    std::vector<std::string> files;
    if (!folder_files("list", name, files)) return false;
    bool all_ok = true;
    platform::ReadAhead texts(files, whole_file_limit);
    for (const std::string& file : files) {
      // The call stands before `&&`, so a file is listed even after an earlier one failed; that
      // also keeps texts.next() in step with `files`.
      all_ok = list_game_file(file, texts.next(), printer) && all_ok;
    }
    return all_ok;
  }
  return list_pgn_file(name, printer);
}

bool is_pgn_name(const std::string& name) {
  return name == "-" || pgn::is_pgn_name(name);
}

// A row as a worker sends it to the parent's table; the parent knows its file.
void put_text(std::string& to, const std::string& text) {
  // The length goes first, in the machine's own byte order, so the text may hold any byte: "Final"
  // takes 4 + 5 bytes.
  const std::uint32_t size = static_cast<std::uint32_t>(text.size());
  to.append(reinterpret_cast<const char*>(&size), sizeof size).append(text);
}

std::string get_text(std::string_view& from) {
  std::uint32_t size = 0;
  // Copied rather than read through a pointer, as the bytes may lie at any alignment.
  std::memcpy(&size, from.data(), sizeof size);
  std::string text(from.substr(sizeof size, size));
  from.remove_prefix(sizeof size + size);
  return text;
}

std::string row_bytes(const Row& row) {
  // row_from reads these five numbers, then title and reason, in this same order; a change here
  // needs the same change there. The game number is not sent, as only game files go to workers.
  const int numbers[] = {row.half_moves, row.setup, row.ok, row.code, row.line};
  std::string bytes(reinterpret_cast<const char*>(numbers), sizeof numbers);
  put_text(bytes, row.title);
  put_text(bytes, row.reason);
  return bytes;
}

Row row_from(const std::string& file, std::string_view bytes) {
  int numbers[5];
  std::memcpy(numbers, bytes.data(), sizeof numbers);
  bytes.remove_prefix(sizeof numbers);
  Row row;
  row.file = file;
  row.half_moves = numbers[0];
  row.setup = numbers[1] != 0;
  row.ok = numbers[2] != 0;
  row.code = numbers[3];
  row.line = numbers[4];
  row.title = get_text(bytes);
  row.reason = get_text(bytes);
  return row;
}

// What the parent says itself, before the game file `before`: a PGN file listed, or why a
// folder cannot be read.
struct Aside {
  // An index into the list of game files. For a.chx, b.pgn, c.chx the files are a.chx and c.chx,
  // and b.pgn gets 1: it is listed just before c.chx.
  std::size_t before;
  std::string pgn, message;
};

// The game files are replayed by the workers, a folder's in its place; the parent lists PGN
// files, whose games come one at a time, and keeps the table.
bool list_in_workers(const Arguments& args, Form form, int jobs) {
  std::vector<std::string> files;
  std::vector<Aside> asides;
  for (const std::string& name : args.files) {
    std::error_code error;
    if (is_pgn_name(name)) {
      asides.push_back({files.size(), name, ""});
    } else if (fs::is_directory(name, error)) {
      // Said in its turn, after what the names before it give.
      std::ostringstream said;
      // Catches what folder_files writes to std::cerr. The old buffer must be put back before
      // `said` goes out of scope.
      std::streambuf* const err = std::cerr.rdbuf(said.rdbuf());
      const bool read = folder_files("list", name, files);
      std::cerr.rdbuf(err);
      if (!read) asides.push_back({files.size(), "", said.str()});
    } else {
      files.push_back(name);
    }
  }
  bool all_ok = true;
  Printer printer(form);
  std::size_t next_aside = 0;
  // `next_aside` only moves forward, so each aside is dealt with once; this relies on rows
  // arriving in the order of `files`.
  const auto asides_before = [&](std::size_t file) {
    for (; next_aside < asides.size() && asides[next_aside].before <= file; ++next_aside) {
      const Aside& a = asides[next_aside];
      // The comma expression writes the message and counts as a failure.
      all_ok = (a.pgn.empty() ? (std::cerr << a.message, false) : list_pgn_file(a.pgn, printer)) &&
               all_ok;
    }
  };
  const auto list_files = [&](std::size_t first, std::size_t last, const InputDone& done) {
    std::vector<std::string> some;
    // `names` may refer to `some`, which therefore has to live as long as it does.
    const std::vector<std::string>& names = chunk_of(files, first, last, some);
    platform::ReadAhead texts(names, whole_file_limit);
    for (const std::string& name : names) {
      std::string text = texts.next();
      const Row row = game_file_row(name, &text);
      done(row.ok, row_bytes(row));
    }
  };
  run_in_workers("list", files, jobs, list_files,
                 [&](std::size_t file, int ok, std::string_view row) {
                   asides_before(file);
                   // There is no row to print for this file, but it still counts as a failure, and
                   // the asides due before it are already out.
                   if (ok == input_lost) {
                     all_ok = false;
                     return;
                   }
                   printer.add(row_from(files[file], row));
                   all_ok = ok == 1 && all_ok;
                 });
  // Asides that follow the last game file, or all of them when there are no game files.
  asides_before(files.size());
  return all_ok;
}

}  // namespace

std::string status_of(const ListRow& row) {
  if (row.ok) return "ok";
  if (!row.reason.empty()) return row.reason;
  return "error " + std::to_string(row.code) + " at line " + std::to_string(row.line);
}

ListRow game_file_row(const std::string& name, std::string* read) {
  ReplayOptions options;
  options.file_lines = FileLines::later;
  options.boards = false;
  options.read = read;
  Replay r = replay_game_file(name, options);
  ListRow row;
  row.file = name;
  if (r.status == Replay::Status::missing) {
    row.reason = "cannot read the file";
    return row;
  }
  row.title = title_of(r);
  row.half_moves = r.half_moves();
  row.setup = r.setup;
  row.ok = r.status == Replay::Status::ok;
  if (!row.ok) {
    // The lookup of file lines was put off for the replay, so only a failed one pays for it. It
    // comes before error_line is read.
    if (r.lines.file_line.empty()) add_file_lines(r, name);
    row.code = r.error_code;
    row.line = r.error_line;
  }
  return row;
}

// Appends the folder's own .chx files, without going into subfolders. `names` is changed only once
// the whole folder has been read, so a failure leaves it as it was.
bool folder_files(const char* command, const std::string& dir, std::vector<std::string>& names) {
  std::error_code error;
  std::vector<std::string> found;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string path = it->path().string();
    if (has_extension(path, ".chx") && !it->is_directory(error)) found.push_back(path);
  }
  if (error) {
    err_line(std::string("chxtool ") + command + ": cannot read the folder " + dir + ": " +
             error.message());
    return false;
  }
  // A directory gives its entries in no set order. The sort is by bytes: "game10.chx" comes before
  // "game2.chx".
  std::sort(found.begin(), found.end());
  names.insert(names.end(), found.begin(), found.end());
  return true;
}

int run_list(const Arguments& args) {
  gfx_set_drawing(false);  // only the moves matter here
  if (args.files.empty()) {
    std::cerr << "chxtool list: name at least one game file, folder or PGN file (see chxtool "
                 "list --help)\n";
    return exit_usage;
  }
  const Form form = args.json                      ? Form::json
                    : ::isatty(STDOUT_FILENO) != 0 ? Form::table
                                                   : Form::tabs;
  if (const int jobs = args.jobs > 0 ? args.jobs : cores_available(); jobs > 1) {
    return list_in_workers(args, form, jobs) ? exit_ok : exit_failed;
  }
  bool all_ok = true;
  {
    Printer printer(form);
    // The other names are read ahead, which also tells the folders among them; a PGN file
    // (or a folder of such a name) is taken as it comes.
    std::vector<std::string> others;
    for (const std::string& name : args.files) {
      if (!is_pgn_name(name)) others.push_back(name);
    }
    platform::ReadAhead texts(others, whole_file_limit);
    for (const std::string& name : args.files) {
      bool folder = false;
      // next() has to be called once for each name in `others`, in the same order, or a text would
      // go with the wrong name; PGN names are not in that list and must not call it.
      std::string text = is_pgn_name(name) ? "" : texts.next(&folder);
      const bool ok = is_pgn_name(name) || folder ? list_one(name, printer)
                                                  : list_game_file(name, std::move(text), printer);
      all_ok = ok && all_ok;
    }
  }
  return all_ok ? exit_ok : exit_failed;
}

}  // namespace boardvue::chxtool
