#include "control/chooser.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
#include "replay/key_loop.h"
#include "replay/replay_start.h"

namespace boardvue {

namespace {

constexpr int games_per_page = 20;
constexpr std::size_t players_width = 30, event_width = 18, reason_width = 40;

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

// What the page shows of a game: the part its tags give, kept for every game read so far;
// the half-moves or the reason it cannot be replayed, worked out when its page is shown.
struct Listed {
  std::int64_t offset = 0;
  int line = 1;
  std::string tags;
  bool composed = false;
  int half_moves = 0;
  std::string reason;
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

std::string tags_part(const pgn::PgnGame& g) {
  const std::string players = players_of(g);
  const std::string event = known(g, "Event").empty() ? known(g, "Site") : known(g, "Event");
  char row[128];
  std::snprintf(row, sizeof row, "%-30s %-18s %-4s %-7s", cut(players, players_width).c_str(),
                cut(event, event_width).c_str(), year_of(g.tag("Date")).c_str(),
                cut(g.tag("Result"), 7).c_str());
  return row;
}

// "34... d1=Q: a game file cannot hold a second queen" as "second queen at 34...d1=Q".
std::string short_reason(const std::string& problem) {
  const std::size_t colon = problem.find(": ");
  if (colon == std::string::npos || problem.compare(0, 5, "line ") == 0) return problem;
  std::string where = problem.substr(0, colon), what = problem.substr(colon + 2);
  for (const char* lead : {"a game file cannot hold ", "a ", "an "}) {
    if (what.compare(0, std::strlen(lead), lead) == 0) what.erase(0, std::strlen(lead));
  }
  if (const std::size_t dots = where.find("... "); dots != std::string::npos)
    where.erase(dots + 3, 1);
  if (const std::size_t dot = where.find(". "); dot != std::string::npos) where.erase(dot + 1, 1);
  return what + " at " + where;
}

// The games of the file, read as far as the pages shown need them from `listing`; `reread`
// holds what was read of it at its offsets: the PGN file itself, or the decompressed copy of
// a compressed one.
class GameIndex {
 public:
  GameIndex(pgn::ByteSource& listing, int reread) : fd_(reread), reader_(listing) {}

  // Reads on until `count` games are known or the file ends; false when it ends first.
  bool reach(std::size_t count) {
    pgn::PgnGame game;
    while (games_.size() < count && !complete_) {
      if (!reader_.next(game)) {
        complete_ = true;
        break;
      }
      games_.push_back({game.offset, game.first_line, tags_part(game), false, 0, ""});
    }
    return games_.size() >= count;
  }
  std::size_t count() {
    reach(static_cast<std::size_t>(-1));
    return games_.size();
  }
  bool complete() const { return complete_; }
  bool unreadable() const { return reader_.end() != pgn::PgnReader::End::input; }
  // Why the file could not be read on, naming the game it stopped in; "" for a NUL byte.
  std::string failure() const {
    if (reader_.end() != pgn::PgnReader::End::unreadable) return "";
    return reader_.error_text() + " (in game " + std::to_string(games_.size() + 1) + ")";
  }
  Listed& at(std::size_t i) { return games_[i]; }

  // The game as the file gives it, and the game file import writes for it.
  pgn::ComposedGame compose(std::size_t i) {
    Listed& listed = games_[i];
    PlaceSource from(fd_, listed.offset);
    pgn::PgnReader reader(from, {listed.offset, static_cast<int>(i) + 1, listed.line});
    pgn::PgnGame game;
    pgn::ComposedGame composed;
    if (reader.next(game)) {
      composed = pgn::compose_game_file(game);
    } else {
      composed.problem = "it cannot be read again";
    }
    listed.composed = true;
    listed.half_moves = composed.half_moves;
    listed.reason = composed.ok ? "" : short_reason(composed.problem);
    return composed;
  }

 private:
  int fd_;
  pgn::PgnReader reader_;
  std::vector<Listed> games_;
  bool complete_ = false;
};

void write_row(GameIndex& index, std::size_t i) {
  Listed& g = index.at(i);
  if (!g.composed) index.compose(i);
  if (g.reason.empty()) {
    platform::console_printf("%5zu  %s %4d\n", i + 1, g.tags.c_str(), g.half_moves);
  } else {
    platform::console_printf("%5zu  %-30s cannot be replayed: %s\n", i + 1,
                             g.tags.substr(0, players_width).c_str(),
                             cut(g.reason, reason_width).c_str());
  }
}

// Shows the page that begins with game `first`; false when there is no game there.
bool show_page(GameIndex& index, std::size_t first, const char* name) {
  if (!index.reach(first + 1)) return false;
  gfx_clear_screen();
  platform::console_printf("--> GAMES IN %s <--\n", name);
  platform::console_printf("%s\n", std::string(71, '-').c_str());
  for (std::size_t i = first; i < first + games_per_page && index.reach(i + 1); ++i) {
    write_row(index, i);
  }
  const bool more = index.reach(first + games_per_page + 1);
  // In the blank line above the prompt: the page keeps its height.
  const std::string failure = more ? "" : index.failure();
  if (failure.empty()) platform::console_write("\n");
  if (!failure.empty()) {
    platform::console_printf(" The rest cannot be read: %s\n", cut(failure, 52).c_str());
  }
  platform::console_write(more ? " Type a game's number, or press ENTER for more games: "
                               : " Type a game's number, or press ENTER for the main menu: ");
  return true;
}

// The number typed, 0 for none or anything else.
std::size_t typed_number() {
  platform::read_line(input_line, sizeof input_line);
  std::size_t n = 0;
  for (const char* p = input_line; *p != '\0'; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p)) || n > 100'000'000) return 0;
    n = n * 10 + static_cast<std::size_t>(*p - '0');
  }
  return n;
}

// Replays game `i` as the game file import writes for it, under the name import gives it,
// after the reset any load has; the menu's name for the file comes back afterwards.
void replay_game(GameIndex& index, std::size_t i, const char* name) {
  const pgn::ComposedGame composed = index.compose(i);
  if (!composed.ok) return;
  const std::string base = pgn::numbered_file_base(pgn::pgn_stem(name), static_cast<int>(i) + 1,
                                                   static_cast<int>(index.count()));
  reset_game_state();
  std::snprintf(game_file_name, sizeof game_file_name, "%s.chx", base.c_str());
  const std::string_view text = composed.text;
  load_name = game_file_name;
  load_text = &text;
  load_game_file();
  load_text = nullptr;
  if (game_loaded == 'y') replay_loaded_game(&text);
  std::snprintf(game_file_name, sizeof game_file_name, "%s", name);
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

void page_through(GameIndex& index, const char* name) {
  std::size_t first = 0;
  while (show_page(index, first, name)) {
    const std::size_t n = typed_number();
    if (n > 0 && index.reach(n) &&
        (index.at(n - 1).composed ? index.at(n - 1).reason.empty() : index.compose(n - 1).ok)) {
      replay_game(index, n - 1, name);
      continue;
    }
    if (input_line[0] != '\0') continue;  // neither a game nor ENTER: the page again
    if (!index.reach(first + games_per_page + 1)) return;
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

void choose_pgn_game(const char* name) {
  // The name outlives the replays, which use game_file_name for theirs; afterwards it names
  // the file again, so ENTER at the menu comes back here, from the command line too.
  const std::string shown = name;
  std::snprintf(game_file_name, sizeof game_file_name, "%s", shown.c_str());
  const int fd = platform::open_game_file(shown.c_str());
  if (fd < 0) return;
  {
    // A compressed file is read again from its decompressed copy.
    pgn::FdSource file(fd);
    pgn::DecompressingSource bytes(file);
    std::optional<pgn::SpooledSource> spool;
    if (bytes.format() != pgn::Compression::none) {
      spool.emplace(bytes);
      if (const std::string why = spool->open(); !why.empty()) {
        say_no_games(shown.c_str(), true, why);
        ::close(fd);
        return;
      }
    }
    GameIndex index(spool ? static_cast<pgn::ByteSource&>(*spool) : bytes,
                    spool ? spool->fd() : fd);
    if (!index.reach(1)) {
      say_no_games(shown.c_str(), index.unreadable(), index.failure());
    } else if (!index.reach(2)) {
      replay_game(index, 0, shown.c_str());
    } else {
      page_through(index, shown.c_str());
    }
  }
  ::close(fd);
}

}  // namespace boardvue
