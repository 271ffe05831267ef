#include "chxtool/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

#include "chess/fen.h"
#include "chess/legality.h"
#include "chess/movegen.h"
#include "chess/san.h"
#include "chxtool/commands.h"
#include "chxtool/escape.h"
#include "chxtool/replay.h"
#include "display/gfx.h"
#include "pgn/carried.h"
#include "pgn/compressed.h"
#include "pgn/decoder_model.h"
#include "platform/files.h"

namespace boardvue::chxtool {

using namespace pgn;

using chess::Colour;
using chess::Move;
using chess::MoveKind;
using chess::Position;

namespace {

// Replays the file as written and compares what the decoder records with what it should;
// the text written is replayed, not read back (the file has no name yet), and no board is
// kept.
std::string replay_differs(const std::string& path, const ComposedGame& game) {
  ReplayOptions options;
  options.file_lines = FileLines::later;
  options.boards = false;
  options.text = &game.text;
  Replay r = replay_game_file(path, options);
  if (r.status != Replay::Status::ok) {
    r.text = game.text;
    add_file_lines(r, path);
    return "the replay stops at line " + std::to_string(r.error_line) + " with error " +
           std::to_string(r.error_code) + " (" + error_meaning(r.error_code) + ")";
  }
  for (std::size_t i = 0; i < game.entries.size() || i < r.moves.size(); ++i) {
    using std::string_view;
    const string_view want = i < game.entries.size() ? string_view(game.entries[i]) : "nothing";
    const string_view got = i < r.moves.size() ? string_view(r.moves[i].entry) : "nothing";
    if (want != got) {
      return "the replay records '" + std::string(got) + "' where '" + std::string(want) +
             "' was meant";
    }
  }
  return "";
}

// The PGN input, read twice: first to count its games (the names take the digits of the
// count), then to import them. A regular file is read again from where it began, and
// decompressed again; anything else (standard input from a pipe or a terminal, a device) is
// copied decompressed while it is counted, and the copy is read the second time.
class Input {
 public:
  explicit Input(int fd) : fd_(fd), file_(fd), bytes_(file_), copy_(bytes_), again_(-1) {
    struct stat s;
    start_ = ::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) ? ::lseek(fd, 0, SEEK_CUR) : -1;
    if (start_ < 0) problem_ = copy_.open();
  }
  ~Input() {
    if (fd_ != STDIN_FILENO) ::close(fd_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  ByteSource& first() { return start_ >= 0 ? static_cast<ByteSource&>(bytes_) : copy_; }
  const std::string& problem() const { return problem_; }  // why no copy can be made
  // Back to the start for the second reading: "", or why it cannot.
  std::string rewind() {
    const int fd = start_ >= 0 ? fd_ : copy_.fd();
    if (::lseek(fd, start_ >= 0 ? start_ : 0, SEEK_SET) < 0) return std::strerror(errno);
    again_ = FdSource(fd);
    if (start_ >= 0) again_bytes_.emplace(again_);
    return "";
  }
  ByteSource& second() { return again_bytes_ ? *again_bytes_ : static_cast<ByteSource&>(again_); }

 private:
  int fd_;
  FdSource file_;
  DecompressingSource bytes_;
  SpooledSource copy_;
  FdSource again_;
  std::optional<DecompressingSource> again_bytes_;
  off_t start_;
  std::string problem_;
};

// The input open for reading ("-" is standard input), or why it cannot be.
std::string open_input(const std::string& path, int& fd) {
  fd = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd < 0 ? std::strerror(errno) : "";
}

// Why a reader stopped before the end of its input, or "".
std::string stopped_early(const PgnReader& reader) {
  switch (reader.end()) {
    case PgnReader::End::unreadable:
      return reader.error_text();
    case PgnReader::End::input:
      break;
  }
  return "";
}

// The game a failed read was in, after `read` whole games.
std::string in_game(int read) {
  return " (in game " + std::to_string(read < INT_MAX ? read + 1 : read) + ")";
}

// How many games the first reading finds, and why it could not read them all, if so.
int count_games(Input& input, std::string& why) {
  why = input.problem();
  if (!why.empty()) return 0;
  PgnReader reader(input.first());
  int count = 0;
  while (reader.skip()) count += count < INT_MAX ? 1 : 0;
  why = stopped_early(reader);
  if (reader.end() == PgnReader::End::unreadable) why += in_game(count);
  return count;
}

// The stem of the game files' names: --as, else the PGN file's.
std::string names_stem(const std::string& source, const Arguments& args) {
  if (args.stem.empty()) return pgn_stem(source);
  return name_stem(args.stem);
}

// A game file of ours: a PGN game of at most 1 MiB, and what the game file adds to it.
constexpr std::size_t game_file_limit = std::size_t{2} << 20;

// The tag records a game file carries, in order: what says which game it holds.
std::vector<std::string> carried_tags(const std::string& path, const std::string& text) {
  std::vector<std::string> tags;
  std::string name, value;
  for (CarriedRecord& record : read_carried(path, text, {})) {
    if (carried_tag_parts(record.text, name, value)) tags.push_back(std::move(record.text));
  }
  return tags;
}

// Whether the file at `path` holds `game`: the same tags (`tags`, read first, as they are
// cheap) and the moves its replay records. Anything that is not a game file of ours holds
// another game.
bool holds_game(const std::string& path, const ComposedGame& game,
                const std::vector<std::string>& tags) {
  std::string text;
  // An empty file is not read whole; earlier imports wrote one for a game of no tags and
  // no moves.
  std::error_code failed;
  if (!platform::read_small_file(path.c_str(), game_file_limit, text) &&
      !(std::filesystem::is_regular_file(path, failed) &&
        std::filesystem::file_size(path, failed) == 0)) {
    return false;
  }
  if (carried_tags(path, text) != tags) return false;
  ReplayOptions options;
  options.file_lines = FileLines::later;
  options.boards = false;
  options.text = &text;
  const Replay r = replay_game_file(path, options);
  return r.status == Replay::Status::ok && r.moves.size() == game.entries.size() &&
         std::equal(r.moves.begin(), r.moves.end(), game.entries.begin(),
                    [](const DecodedMove& m, const std::string& e) { return m.entry == e; });
}

// Where a game goes in the folder: a free number, or the one whose file holds it already.
struct Place {
  int number = 0;      // 0 when every name from the game's own number on is taken
  bool there = false;  // the file of that number's name holds the game
};

// The game's own name, unless it holds another game; then the next name of the stem that is
// free or holds the game, from where the last such search stopped.
Place place_game(int number, const ComposedGame& game, GameNames& names) {
  std::vector<std::string> tags;
  bool tags_read = false;
  const auto holds = [&](int n) {
    if (!tags_read) tags = carried_tags("", game.text);
    tags_read = true;
    return holds_game(names.path(n), game, tags);
  };
  if (!names.taken(number)) return {number, false};
  if (holds(number)) return {number, true};
  int& next = names.next_number();
  next = std::max(next, number + 1);
  while (next <= max_named_games) {
    const int n = next++;
    if (!names.taken(n)) return {n, false};
    if (holds(n)) return {n, true};
  }
  return {};
}

}  // namespace

std::string game_name(const PgnGame& g) {
  const auto known = [&](const char* tag) {
    const std::string value = g.tag(tag);
    return value.empty() || value == "?" ? "?" : value;
  };
  const std::string white = known("White");
  const std::string black = known("Black");
  return "game " + std::to_string(g.number) + " (" + white + " - " + black + ")";
}

Imported import_game(const std::string& source, const PgnGame& game, const Arguments& args,
                     GameNames& names) {
  const auto report = [&](const std::string& what) {
    // In one piece: an archive may refuse a million games.
    err_line(source + ": " + game_name(game) + ": " + what);
    return Imported::refused;
  };
  if (names.name(game.number).empty()) {
    return report("not written: one import names at most 9,999,999 games");
  }
  const ComposedGame composed = compose_game_file(game, args.partial);
  if (!composed.ok && !composed.partial) return report(composed.problem.text());
  // Again when another program takes the name while the file is written.
  for (;;) {
    const Place place = place_game(game.number, composed, names);
    if (place.number == 0) {
      return report("not written: every name from its number to 9,999,999 is taken");
    }
    const std::string path = names.path(place.number);
    if (place.there && !args.force) {
      out_line(path + ": already there");
      return Imported::already_there;
    }
    // The file is replayed before it takes the place of anything: what does not replay as
    // meant is never written.
    platform::ReplacingFile file;
    using Target = platform::ReplacingFile::Target;
    if (!file.open(path, place.there ? Target::replace : Target::keep) ||
        !file.write(composed.text.data(), composed.text.size())) {
      return report("cannot write " + path + ": " + std::strerror(file.error()));
    }
    const std::string differs = replay_differs(path, composed);
    if (!differs.empty()) return report("not written: " + differs);
    if (!file.commit()) {
      if (!place.there && file.error() == EEXIST) {
        names.take(place.number);
        continue;
      }
      return report("cannot write " + path + ": " + std::strerror(file.error()));
    }
    names.take(place.number);
    out_line(path + ": " + std::to_string(composed.half_moves) + " half-moves");
    if (composed.partial) return report(composed.problem.text() + "; written in part to " + path);
    return Imported::written;
  }
}

namespace {

int usage_error(const std::string& what) {
  err_line("chxtool import: " + what + " (see chxtool import --help)");
  return exit_usage;
}

int unreadable(const std::string& source, const std::string& why) {
  err_line("chxtool import: cannot read " + source + ": " + why);
  return exit_failed;
}

// The totals, then the status: a reading that stopped before the games counted is a failure
// of its own.
int import_status(const std::string& source, const PgnReader& reader, Tally& tally, int done,
                  int count) {
  tally.finish();
  if (done < count) {
    const std::string why = stopped_early(reader);
    if (reader.end() == PgnReader::End::unreadable) return unreadable(source, why + in_game(done));
    return unreadable(source, why.empty() ? "it changed while it was read" : why);
  }
  return tally.all_good() ? exit_ok : exit_failed;
}

// The second reading: the `count` games the first one found, written in turn.
int import_games(const std::string& source, Input& input, int count, const Arguments& args) {
  GameNames names(args.out, names_stem(source, args), count);
  if (!names.error().empty()) {
    err_line("chxtool import: cannot write to " + names.error());
    return exit_failed;
  }
  if (const std::string why = input.rewind(); !why.empty()) return unreadable(source, why);
  gfx_set_drawing(false);  // the replay that checks each file needs no pictures
  PgnReader reader(input.second());
  Tally tally("game", "written", "already there", "refused");
  int done = 0;
  for (PgnGame game; done < count && reader.next(game); ++done) {
    const Imported imported = import_game(source, game, args, names);
    if (imported == Imported::already_there) {
      tally.count_skipped();
    } else {
      tally.count(imported == Imported::written);
    }
  }
  return import_status(source, reader, tally, done, count);
}

// What import would do with each game, but nothing is written and the folder is not read:
// each game is composed and replayed under its own name.
int dry_run_games(const std::string& source, Input& input, int count, const Arguments& args) {
  if (const std::string why = input.rewind(); !why.empty()) return unreadable(source, why);
  gfx_set_drawing(false);
  PgnReader reader(input.second());
  Tally tally("game", "would be written", "refused");
  const std::string stem = names_stem(source, args);
  int done = 0;
  for (PgnGame game; done < count && reader.next(game); ++done) {
    const auto refused = [&](const std::string& what) {
      err_line(source + ": " + game_name(game) + ": " + what);
      tally.count(false);
    };
    const std::string base = numbered_file_base(stem, game.number, count);
    if (base.empty()) {
      refused("not written: one import names at most 9,999,999 games");
      continue;
    }
    const std::string name = base + ".chx";
    const ComposedGame composed = compose_game_file(game, args.partial);
    if (!composed.ok && !composed.partial) {
      refused(composed.problem.text());
      continue;
    }
    if (const std::string differs = replay_differs(name, composed); !differs.empty()) {
      refused("not written: " + differs);
      continue;
    }
    out_line(name + ": " + std::to_string(composed.half_moves) + " half-moves");
    if (composed.partial) {
      refused(composed.problem.text() + "; would be written in part to " + name);
    } else {
      tally.count(true);
    }
  }
  return import_status(source, reader, tally, done, count);
}

}  // namespace

int run_import(const Arguments& args) {
  if (args.files.size() != 1) return usage_error("name one PGN file");
  const std::string& stem = args.stem;
  if (!stem.empty() && !stem_problem(stem).empty()) {
    return usage_error("--as " + stem + ": " + stem_problem(stem));
  }
  const std::string& source = args.files.front();
  int fd = -1;
  if (const std::string why = open_input(source, fd); !why.empty()) return unreadable(source, why);
  Input input(fd);
  std::string why;
  const int count = count_games(input, why);
  if (!why.empty()) return unreadable(source, why);
  if (count == 0) {
    err_line(source + ": no game in it");
    return exit_failed;
  }
  return args.dry_run ? dry_run_games(source, input, count, args)
                      : import_games(source, input, count, args);
}

}  // namespace boardvue::chxtool
