#include "control/chooser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "control/game_set.h"
#include "control/game_state.h"
#include "control/main_menu.h"
#include "control/program.h"
#include "display/gfx.h"
#include "gamefile/loader.h"
#include "pgn/compose.h"
#include "pgn/compressed.h"
#include "platform/console.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/trimmed.h"
#include "replay/key_loop.h"
#include "replay/replay_start.h"

namespace boardvue {

namespace {

constexpr int games_per_page = 20;
constexpr std::size_t players_width = 30, event_width = 18, reason_width = 40;
// A game without players says what it is across the players' and the event's columns.
constexpr std::size_t subject_width = players_width + 1 + event_width;
constexpr std::size_t rule_width = 71;

// The whole path of the file whose page was shown last, and what game_file_name holds of it.
std::string page_path, page_cut;

// The file's bytes from some place on, read without moving the file's own position, so that
// a game can be read again while the listing reads on.
class PlaceSource : public pgn::ByteSource {
 public:
  PlaceSource(int fd, std::int64_t at) : fd_(fd), at_(at) {}
  long read(char* into, std::size_t size) override {
    const ssize_t got = ::pread(fd_, into, size, at_);
    if (got > 0) at_ += got;
    return static_cast<long>(got);
  }

 private:
  int fd_;
  std::int64_t at_;
};

std::string cut(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

std::string year_of(const std::string& date) {
  if (date.size() < 4) return "";
  for (int i = 0; i < 4; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(date[i]))) return "";
  }
  return date.substr(0, 4);
}

std::string known(const pgn::PgnGame& g, const char* tag) {
  const std::string value = pgn::ascii_text(g.tag(tag));
  return value == "?" ? "" : value;
}

std::string surname(const std::string& name) {
  return name.substr(0, name.find(','));
}

// "White - Black", by surnames when the whole names do not fit.
std::string players_of(const pgn::PgnGame& g) {
  const std::string white = known(g, "White"), black = known(g, "Black");
  if (white.empty() && black.empty()) return "";
  const std::string w = white.empty() ? "?" : white, b = black.empty() ? "?" : black;
  if (w.size() + 3 + b.size() <= players_width) return w + " - " + b;
  return cut(surname(w) + " - " + surname(b), players_width);
}

// What a row shows of a game's tags: its players and event, or what a game without players
// is; then year and result.
struct RowTags {
  std::string left, event, year, result;
};

RowTags row_tags(const pgn::PgnGame& g) {
  RowTags t;
  t.left = players_of(g);
  std::string event = known(g, "Event");
  if (event.empty()) event = known(g, "Site");
  if (!t.left.empty()) {
    t.event = cut(event, event_width);
  } else {
    t.left = pgn::game_subject(g, true);
    t.left = cut(t.left.empty() ? event : t.left, subject_width);
  }
  t.year = year_of(g.tag("Date"));
  t.result = cut(g.tag("Result"), 7);
  return t;
}

// The row's text from its tags, as the page shows it: the columns padded, 62 characters.
void shown_tags(std::string_view left, std::string_view event, std::string_view year,
                std::string_view result, std::string& out) {
  out.assign(left);
  if (!event.empty()) {
    out.resize(players_width, ' ');
    out += ' ';
    out += event;
  }
  out.resize(subject_width, ' ');
  (out += ' ') += year;
  out.resize(subject_width + 5, ' ');
  (out += ' ') += result;
  out.resize(subject_width + 13, ' ');
}

void shown_tags(const RowTags& t, std::string& out) {
  shown_tags(t.left, t.event, t.year, t.result, out);
}

std::string shown_tags(const RowTags& t) {
  std::string out;
  shown_tags(t, out);
  return out;
}

void fold_case(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Every game read so far in a few bytes: where one game in `stride` begins (a row is read
// again from the one before it), and a hash of each game's row, which tells whether the file
// still holds at that place the game its row showed. A file of millions of games is held in a
// few megabytes, never copied whole as it grows.
class Rows {
 public:
  void add(std::int64_t offset, int line, std::string_view shown) {
    if (marks_.size() % stride == 0) starts_.push_back({offset, line});
    marks_.push_back(mark_of(shown));
  }
  std::size_t size() const { return marks_.size(); }
  // Where to read from to reach game i: a game at or before it, numbered from 1.
  pgn::PgnReader::Place before(std::size_t i) const {
    const Start& start = starts_[i / stride];
    return {start.offset, static_cast<int>(i / stride * stride) + 1, start.line};
  }
  std::uint32_t mark(std::size_t i) const { return marks_[i]; }
  static std::uint32_t mark_of(std::string_view shown) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(shown));
  }

 private:
  static constexpr std::size_t stride = 16;
  struct Start {
    std::int64_t offset;
    std::int32_t line;
  };
  std::deque<Start> starts_;
  std::deque<std::uint32_t> marks_;
};

}  // namespace

std::string short_reason(const pgn::Problem& problem) {
  using Kind = pgn::Problem::Kind;
  std::string what = problem.detail;
  for (const char* article : {"a ", "an "}) {
    if (what.compare(0, std::strlen(article), article) == 0) what.erase(0, std::strlen(article));
  }
  const auto& at = problem.at;
  switch (problem.kind) {
    case Kind::unreadable_fen:
      return "the FEN cannot be read";
    case Kind::unplayable:
    case Kind::cannot_hold:
      if (!at) return what + " at the start";
      return what + " at " + std::to_string(at->number) + (at->black ? "..." : ".") + at->text;
    default:
      return problem.text();
  }
}

namespace {

// What a row says once its game is read whole: the half-moves, or why it cannot be replayed.
struct Composed {
  int half_moves = 0;
  std::string reason;
};

// A row as a page shows it: its tags' columns and what its game's reading says.
struct ShownRow {
  std::string tags;
  Composed composed;
};

// The games of the file, read as far as the pages shown need them from `listing`; `reread`
// holds what was read of it at its offsets: the PGN file itself, or the decompressed copy of
// a compressed one.
class GameIndex {
 public:
  GameIndex(pgn::ByteSource& listing, int reread) : fd_(reread), reader_(listing) {}

  // Reads on until `count` games are known or the file ends; false when it ends first.
  bool reach(std::size_t count) {
    return reach(count, [](std::size_t, std::string&) {});
  }
  // As reach(count), giving each game read to `each` with its row as shown.
  template <typename Each>
  bool reach(std::size_t count, Each each) {
    pgn::PgnGame game;
    std::string shown;
    while (rows_.size() < count && !complete_) {
      if (!reader_.next(game)) {
        complete_ = true;
        break;
      }
      shown_tags(row_tags(game), shown);
      rows_.add(game.offset, game.first_line, shown);
      each(rows_.size() - 1, shown);
    }
    return rows_.size() >= count;
  }
  std::size_t count() {
    reach(static_cast<std::size_t>(-1));
    return rows_.size();
  }
  bool complete() const { return complete_; }
  bool unreadable() const { return reader_.end() != pgn::PgnReader::End::input; }
  // Why the file could not be read on, naming the game it stopped in; "" for a NUL byte.
  std::string failure() const {
    if (reader_.end() != pgn::PgnReader::End::unreadable) return "";
    return reader_.error_text() + " (in game " + std::to_string(rows_.size() + 1) + ")";
  }
  const Rows& rows() const { return rows_; }

  // Game i read again; false when it cannot be.
  bool read_again(std::size_t i, pgn::PgnGame& game) const {
    const pgn::PgnReader::Place from = rows_.before(i);
    PlaceSource bytes(fd_, from.offset);
    pgn::PgnReader reader(bytes, from);
    for (auto n = static_cast<std::size_t>(from.number); n <= i + 1; ++n) {
      if (!reader.next(game)) return false;
    }
    return true;
  }
  // Every game of the file in order, each given to `each` with its row as shown: those
  // already read, read again, and the rest read on.
  template <typename Each>
  void read_all(Each each) {
    PlaceSource bytes(fd_, 0);
    pgn::PgnReader reader(bytes);
    pgn::PgnGame game;
    std::string shown;
    for (std::size_t i = 0, known = rows_.size(); i < known && reader.next(game); ++i) {
      shown_tags(row_tags(game), shown);
      each(i, shown);
    }
    reach(static_cast<std::size_t>(-1), each);
  }

  // The game file import writes for game i, as `game` (read again) gives it.
  pgn::ComposedGame compose(std::size_t i, const pgn::PgnGame* game) {
    pgn::ComposedGame composed;
    if (game != nullptr) {
      composed = pgn::compose_game_file(*game);
    } else {
      composed.problem = pgn::Problem::said_whole("it cannot be read again");
    }
    if (const auto row = shown_.find(i); row != shown_.end()) {
      row->second.composed = composed_of(composed);
    }
    return composed;
  }
  // Row i as a page shows it, its game read again when no page has shown it lately.
  const ShownRow& row(std::size_t i) {
    if (const auto row = shown_.find(i); row != shown_.end()) return row->second;
    // Only the rows of the last pages shown are kept.
    if (shown_.size() >= 4 * games_per_page) shown_.clear();
    ShownRow& row = shown_[i];
    pgn::PgnGame game;
    if (read_again(i, game)) {
      row.tags = shown_tags(row_tags(game));
      row.composed = composed_of(pgn::compose_game_file(game));
    } else {
      shown_tags("", "", "", "", row.tags);
      row.composed = composed_of(compose(i, nullptr));
    }
    return row;
  }

 private:
  static Composed composed_of(const pgn::ComposedGame& composed) {
    return {composed.half_moves, composed.ok ? "" : short_reason(composed.problem)};
  }

  int fd_;
  pgn::PgnReader reader_;
  Rows rows_;
  std::unordered_map<std::size_t, ShownRow> shown_;
  bool complete_ = false;
};

// How a file stood when its page was read.
struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
};

Stamp stamp_of(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool operator==(const Stamp& a, const Stamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

// A PGN file open for its page, its games indexed as the pages need them.
class OpenPgn {
 public:
  explicit OpenPgn(int fd) : fd_{fd}, stamp_(stamp_of(fd)), file_(fd), bytes_(file_) {}

  // "" when its games can be read, else why not.
  std::string start() {
    // A compressed file is read again from its decompressed copy.
    if (bytes_.format() != pgn::Compression::none) {
      spool_.emplace(bytes_);
      if (std::string why = spool_->open(); !why.empty()) return why;
    }
    index_.emplace(spool_ ? static_cast<pgn::ByteSource&>(*spool_) : bytes_,
                   spool_ ? spool_->fd() : fd_.fd);
    return "";
  }
  GameIndex& index() { return *index_; }
  // Whether the file at `path` is still the one read, as it was; a file that can no longer
  // be opened leaves the page as read.
  bool unchanged(const std::string& path) const {
    const int fd = platform::open_game_file(path.c_str());
    if (fd < 0) return true;
    const Stamp now = stamp_of(fd);
    ::close(fd);
    return now == stamp_;
  }

 private:
  struct Fd {
    int fd;
    ~Fd() { ::close(fd); }
  } fd_;
  Stamp stamp_;
  pgn::FdSource file_;
  pgn::DecompressingSource bytes_;
  std::optional<pgn::SpooledSource> spool_;
  std::optional<GameIndex> index_;
};

void write_row(GameIndex& index, std::size_t i) {
  const ShownRow& row = index.row(i);
  const Composed& g = row.composed;
  const std::string& tags = row.tags;
  if (g.reason.empty()) {
    platform::console_printf("%5zu  %s %4d\n", i + 1, tags.c_str(), g.half_moves);
  } else {
    platform::console_printf("%5zu  %-30s cannot be replayed: %s\n", i + 1,
                             tags.substr(0, players_width).c_str(),
                             cut(g.reason, reason_width).c_str());
  }
}

// The games a page lists: every game of the file, or only those whose row holds a text.
class Shown {
 public:
  explicit Shown(GameIndex& index) : index_(&index) {}

  // Keeps the games whose row holds `text`, whatever its case; "" keeps every game. No row is
  // kept: the games read so far are read again, and the rest read on.
  void find(const std::string& text) {
    text_ = text;
    games_ = GameSet();
    if (text.empty()) return;
    std::string needle = text;
    fold_case(needle);
    index_->read_all([&](std::size_t i, std::string& row) {
      fold_case(row);
      if (row.find(needle) != std::string::npos) games_.add(i);
    });
  }
  bool filtered() const { return !text_.empty(); }
  const std::string& text() const { return text_; }
  std::size_t found() const { return games_.size(); }
  // Whether the list holds an entry `k`, reading on as far as that takes.
  bool has(std::size_t k) { return filtered() ? k < games_.size() : index_->reach(k + 1); }
  // The game of entry `k`.
  std::size_t game(std::size_t k) const { return filtered() ? games_.nth(k) : k; }

 private:
  GameIndex* index_;
  std::string text_;
  GameSet games_;
};

// "-- 12 of 2014 games hold 'sicilian'; / alone lists them all ----"
std::string count_rule(const Shown& shown, std::size_t total) {
  const std::size_t found = shown.found();
  std::string line = "-- " + std::to_string(found) + " of " + std::to_string(total) +
                     (found == 1 ? " games holds '" : " games hold '") + cut(shown.text(), 30) +
                     "'; / alone lists them all ";
  if (line.size() < rule_width) line.resize(rule_width, '-');
  return line;
}

// Shows the page that begins with entry `first` of the list; false when the file holds no
// game there. `note`, if any, stands above the prompt.
bool show_page(GameIndex& index, Shown& shown, std::size_t first, const char* name,
               const std::string& note) {
  if (!shown.filtered() && !shown.has(first)) return false;
  gfx_clear_screen();
  platform::console_printf("--> GAMES IN %s <--\n", name);
  platform::console_printf(
      "%s\n",
      (shown.filtered() ? count_rule(shown, index.count()) : std::string(rule_width, '-')).c_str());
  for (std::size_t k = first; k < first + games_per_page && shown.has(k); ++k) {
    write_row(index, shown.game(k));
  }
  const bool more = shown.has(first + games_per_page);
  // In the blank line above the prompt: the page keeps its height.
  const std::string failure = more ? "" : index.failure();
  if (!failure.empty()) {
    platform::console_printf(" The rest cannot be read: %s\n", cut(failure, 52).c_str());
  } else if (!note.empty()) {
    platform::console_printf(" %s\n", note.c_str());
  } else {
    platform::console_write("\n");
  }
  platform::console_write(
      more ? " Type a game's number, /TEXT to find games, or ENTER for more games: "
           : " Type a game's number, /TEXT to find games, or ENTER for the main menu: ");
  return true;
}

// The number in `typed`, 0 for none or anything else.
std::size_t number_in(const char* typed) {
  std::size_t n = 0;
  for (const char* p = typed; *p != '\0'; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p)) || n > 100'000'000) return 0;
    n = n * 10 + static_cast<std::size_t>(*p - '0');
  }
  return n;
}

// Why game `i` cannot be replayed, whole, its words wrapped within the text screen's 80
// columns; then the key wait.
void say_cannot_replay(const char* name, std::size_t i, const std::string& problem) {
  gfx_clear_screen();
  platform::console_printf(".. Game %zu of %s cannot be replayed ..\n", i + 1, name);
  constexpr std::size_t width = 72;  // with ".. " and " ..", short of the 80th column
  std::string line;
  const auto say = [&] { platform::console_printf(".. %s ..\n", line.c_str()); };
  for (std::size_t at = problem.find_first_not_of(' '); at != std::string::npos;) {
    const std::size_t end = std::min(problem.find(' ', at), problem.size());
    std::string word = problem.substr(at, end - at);
    at = problem.find_first_not_of(' ', end);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      say();
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) say();
  platform::console_write("... Please press ENTER key to continue ...\n");
  platform::read_key();
}

// The text after '/', without the blanks around it.
std::string wanted_text(const char* typed) {
  return platform::trimmed(typed + 1);
}

void remember_page(const std::string& path) {
  std::snprintf(game_file_name, sizeof game_file_name, "%s", path.c_str());
  page_path = path;
  page_cut = game_file_name;
}

// Replays game `i` as the game file import writes for it, under the name import gives it,
// after the reset any load has; the menu's name for the file comes back afterwards.
void replay_game(GameIndex& index, std::size_t i, const std::string& path,
                 const pgn::PgnGame* game) {
  const pgn::ComposedGame composed = index.compose(i, game);
  if (!composed.ok) return say_cannot_replay(path.c_str(), i, composed.problem.text());
  const std::string base = pgn::numbered_file_base(pgn::pgn_stem(path), static_cast<int>(i) + 1,
                                                   static_cast<int>(index.count()));
  reset_game_state();
  std::snprintf(game_file_name, sizeof game_file_name, "%s.chx", base.c_str());
  const std::string_view text = composed.text;
  load_name = game_file_name;
  load_text = &text;
  load_game_file();
  load_text = nullptr;
  if (game_loaded == 'y') replay_loaded_game(&text);
  remember_page(path);
}

void replay_game(GameIndex& index, std::size_t i, const std::string& path) {
  pgn::PgnGame game;
  replay_game(index, i, path, index.read_again(i, game) ? &game : nullptr);
}

void say_no_games(const char* name, bool unreadable, const std::string& failure) {
  gfx_clear_screen();
  platform::console_printf(
      unreadable ? ".. %s cannot be read to its end ..\n" : ".. No game can be read from %s ..\n",
      name);
  if (!failure.empty()) platform::console_printf(".. %s ..\n", failure.c_str());
  platform::console_write("... Please press ENTER key to continue ...\n");
  platform::read_key();
}

// The file at `path` opened for its page and its first games read; null, after saying why,
// when it cannot be or holds no game.
std::unique_ptr<OpenPgn> open_page(const std::string& path) {
  const int fd = platform::open_game_file(path.c_str());
  if (fd < 0) return nullptr;
  auto file = std::make_unique<OpenPgn>(fd);
  if (const std::string why = file->start(); !why.empty()) {
    say_no_games(path.c_str(), true, why);
    return nullptr;
  }
  if (!file->index().reach(1)) {
    say_no_games(path.c_str(), file->index().unreadable(), file->index().failure());
    return nullptr;
  }
  return file;
}

// Whether game i is still what its row showed: the file is as it was read, and the game at
// the row's offset gives the same row (a file rewritten within the same size and time).
bool still_as_shown(OpenPgn& file, std::size_t i, const std::string& path, pgn::PgnGame& game) {
  GameIndex& index = file.index();
  return file.unchanged(path) && index.read_again(i, game) &&
         Rows::mark_of(shown_tags(row_tags(game))) == index.rows().mark(i);
}

void page_through(std::unique_ptr<OpenPgn> file, const std::string& path) {
  auto shown = std::make_unique<Shown>(file->index());
  std::size_t first = 0;
  std::string note;
  while (show_page(file->index(), *shown, first, path.c_str(), note)) {
    note.clear();
    platform::read_line(input_line, sizeof input_line);
    if (input_line[0] == '/') {
      shown->find(wanted_text(input_line));
      first = 0;
      continue;
    }
    const std::size_t n = number_in(input_line);
    if (n > 0 && file->index().reach(n)) {
      pgn::PgnGame game;
      if (!still_as_shown(*file, n - 1, path, game)) {
        // Read again: the number is the same game's only if its row has not changed.
        const std::uint32_t was = file->index().rows().mark(n - 1);
        const std::string text = shown->text();
        file = open_page(path);
        if (!file) return;
        shown = std::make_unique<Shown>(file->index());
        shown->find(text);
        first = 0;
        note = "The file was changed since its page was read: read again";
        if (!file->index().reach(n) || file->index().rows().mark(n - 1) != was ||
            !file->index().read_again(n - 1, game)) {
          continue;
        }
        note.clear();
      }
      if (file->index().row(n - 1).composed.reason.empty()) {
        replay_game(file->index(), n - 1, path, &game);
      }
      continue;
    }
    if (input_line[0] != '\0') continue;  // neither a game nor ENTER: the page again
    if (!shown->has(first + games_per_page)) return;
    first += games_per_page;
  }
}

// The first byte of a text that is not blank, nor in a byte order mark, a PGN escape line
// ('%' at a line's start) or a comment in braces; '\0' when the text holds none yet.
class FirstByte {
 public:
  char after(std::string_view bytes) {
    for (const char c : bytes) {
      const auto u = static_cast<unsigned char>(c);
      if (marks_left_ > 0 && u == bom_[3 - marks_left_]) {
        --marks_left_;
        continue;
      }
      marks_left_ = 0;
      if (escaped_) {
        escaped_ = c != '\n';
      } else if (in_comment_) {
        in_comment_ = c != '}';
      } else if (c == '%' && line_start_) {
        escaped_ = true;
      } else if (c == '{') {
        in_comment_ = true;
      } else if (!std::isspace(u)) {
        return c;
      }
      line_start_ = c == '\n';
    }
    return '\0';
  }

 private:
  static constexpr unsigned char bom_[3] = {0xEF, 0xBB, 0xBF};
  int marks_left_ = 3;
  bool escaped_ = false, in_comment_ = false, line_start_ = true;
};

}  // namespace

bool names_pgn_games(const char* name) {
  if (!pgn::is_pgn_name(name)) return false;
  const int fd = platform::open_game_file(name);
  if (fd < 0) return false;
  pgn::FdSource file(fd);
  pgn::DecompressingSource source(file);
  FirstByte scan;
  char bytes[4096];
  char first = '\0';
  long got = 0;
  while (first == '\0' && (got = source.read(bytes, sizeof bytes)) > 0) {
    first = scan.after(std::string_view(bytes, static_cast<std::size_t>(got)));
  }
  // No game file is compressed: one that cannot be read is for the chooser to report.
  const bool compressed = source.format() != pgn::Compression::none;
  ::close(fd);
  return first == '[' || (compressed && got < 0);
}

const char* name_to_load_again() {
  return !page_path.empty() && page_cut == game_file_name ? page_path.c_str() : game_file_name;
}

void choose_pgn_game(const char* name) {
  // The name outlives the replays, which use game_file_name for theirs; afterwards it names
  // the file again, cut to its size, so ENTER at the menu comes back here by the whole path,
  // from the command line too.
  const std::string path = name;
  remember_page(path);
  std::unique_ptr<OpenPgn> file = open_page(path);
  if (!file) return;
  if (!file->index().reach(2)) {
    replay_game(file->index(), 0, path);
  } else {
    page_through(std::move(file), path);
  }
}

}  // namespace boardvue
