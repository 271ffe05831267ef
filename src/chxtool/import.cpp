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
#include "chxtool/replay.h"
#include "display/gfx.h"
#include "pgn/carried.h"
#include "pgn/compressed.h"
#include "pgn/words.h"
#include "platform/files.h"

namespace boardvue::chxtool {

using namespace pgn;

using chess::Colour;
using chess::Move;
using chess::MoveKind;
using chess::Position;

namespace {

// Replays the file as written and compares what the decoder records with what it should;
// the text written is replayed, not read back, and no board is kept.
std::string replay_differs(const std::string& path, const ComposedGame& game) {
  ReplayOptions options;
  options.file_lines = FileLines::later;
  options.boards = false;
  options.text = &game.text;
  Replay r = replay_game_file(path, options);
  if (r.status != Replay::Status::ok) {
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

// What a source gives, also copied into an unlinked temporary file in $TMPDIR or /tmp, made
// when the first bytes come.
class CopyingSource : public ByteSource {
 public:
  explicit CopyingSource(ByteSource& from) : from_(from) {}
  ~CopyingSource() override {
    if (fd_ >= 0) ::close(fd_);
  }
  CopyingSource(const CopyingSource&) = delete;
  CopyingSource& operator=(const CopyingSource&) = delete;

  long read(char* into, std::size_t size) override {
    const long got = from_.read(into, size);
    if (got > 0 && !copy(into, static_cast<std::size_t>(got))) return -1;
    return got;
  }
  std::string failure() const override { return from_.failure(); }
  int fd() const { return fd_; }
  const std::string& problem() const { return problem_; }  // why the copy could not be made

 private:
  bool copy(const char* bytes, std::size_t size) {
    if (fd_ < 0 && !make()) return false;
    while (size > 0) {
      const ssize_t put = ::write(fd_, bytes, size);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return failed("cannot write a temporary copy in " + dir_);
      bytes += put;
      size -= static_cast<std::size_t>(put);
    }
    return true;
  }

  bool make() {
    const char* tmp = std::getenv("TMPDIR");
    dir_ = tmp && *tmp ? tmp : "/tmp";
    std::string name = dir_ + "/chxtool-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return failed("cannot make a temporary copy in " + dir_);
    ::unlink(name.c_str());
    return true;
  }

  bool failed(const std::string& what) {
    const int error = errno;
    problem_ = what + ": " + std::strerror(error);
    errno = error;
    return false;
  }

  ByteSource& from_;
  int fd_ = -1;
  std::string dir_, problem_;
};

// The PGN input, read twice: first to count its games (the names take the digits of the
// count), then to import them. A regular file is read again from where it began, and
// decompressed again; anything else (standard input from a pipe or a terminal, a device) is
// copied decompressed while it is counted, and the copy is read the second time.
class Input {
 public:
  explicit Input(int fd) : fd_(fd), file_(fd), bytes_(file_), copy_(bytes_), again_(-1) {
    struct stat s;
    start_ = ::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) ? ::lseek(fd, 0, SEEK_CUR) : -1;
  }
  ~Input() {
    if (fd_ != STDIN_FILENO) ::close(fd_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  ByteSource& first() { return start_ >= 0 ? static_cast<ByteSource&>(bytes_) : copy_; }
  const std::string& problem() const { return copy_.problem(); }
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
  CopyingSource copy_;
  FdSource again_;
  std::optional<DecompressingSource> again_bytes_;
  off_t start_;
};

// The input open for reading ("-" is standard input), or why it cannot be.
std::string open_input(const std::string& path, int& fd) {
  fd = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd < 0 ? std::strerror(errno) : "";
}

// Why a reader stopped before the end of its input, or "".
std::string stopped_early(const PgnReader& reader) {
  switch (reader.end()) {
    case PgnReader::End::not_text:
      return "a NUL byte at line " + std::to_string(reader.line()) + ": it is not a text file";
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
  PgnReader reader(input.first());
  int count = 0;
  while (reader.skip()) count += count < INT_MAX ? 1 : 0;
  why = input.problem().empty() ? stopped_early(reader) : input.problem();
  if (reader.end() == PgnReader::End::unreadable) why += in_game(count);
  return count;
}

std::string game_name(const PgnGame& g) {
  const auto known = [&](const char* tag) {
    const std::string value = g.tag(tag);
    return value.empty() || value == "?" ? "?" : value;
  };
  const std::string white = known("White");
  const std::string black = known("Black");
  return "game " + std::to_string(g.number) + " (" + white + " - " + black + ")";
}

// The stem of the game files' names: --as, else the PGN file's.
std::string names_stem(const std::string& source, const Arguments& args) {
  if (args.stem.empty()) return pgn_stem(source);
  return name_stem(args.stem);
}

}  // namespace

bool import_game(const std::string& source, const PgnGame& game, int count, const Arguments& args,
                 OutputFolder& folder) {
  const auto report = [&](const std::string& what) {
    // In one piece: standard error writes at once what it is given, and an archive may
    // refuse a million games.
    std::cerr << source + ": " + game_name(game) + ": " + what + "\n";
    return false;
  };
  const std::string base = numbered_file_base(names_stem(source, args), game.number, count);
  if (base.empty()) return report("not written: one import names at most 9,999,999 games");
  const ComposedGame composed = compose_game_file(game, args.partial);
  if (!composed.ok && !composed.partial) return report(composed.problem);
  const std::string name = base + ".chx";
  const std::string path = folder.path_for(name);
  const bool exists = folder.exists(name);
  if (!args.force && exists) {
    return report(path + " exists (--force replaces it; --as STEM names the games otherwise)");
  }
  // The file is replayed before it takes the place of anything: what does not replay as
  // meant is never written.
  platform::ReplacingFile file;
  using Target = platform::ReplacingFile::Target;
  if (!file.open(path, exists ? Target::unknown : Target::absent) ||
      !file.write(composed.text.data(), composed.text.size())) {
    return report("cannot write " + path + ": " + std::strerror(file.error()));
  }
  const std::string differs = replay_differs(file.temporary(), composed);
  if (!differs.empty()) return report("not written: " + differs);
  if (!file.commit()) return report("cannot write " + path + ": " + std::strerror(file.error()));
  folder.wrote(name, source);
  std::cout << path << ": " << composed.half_moves << " half-moves\n";
  if (composed.partial) return report(composed.problem + "; written in part to " + path);
  return true;
}

namespace {

int usage_error(const std::string& what) {
  std::cerr << "chxtool import: " << what << " (see chxtool import --help)\n";
  return exit_usage;
}

int unreadable(const std::string& source, const std::string& why) {
  std::cerr << "chxtool import: cannot read " << source << ": " << why << "\n";
  return exit_failed;
}

// The second reading: the `count` games the first one found, written in turn.
int import_games(const std::string& source, Input& input, int count, const Arguments& args) {
  OutputFolder folder(args.out);
  if (!folder.error().empty()) {
    std::cerr << "chxtool import: cannot write to " << folder.error() << "\n";
    return exit_failed;
  }
  if (const std::string why = input.rewind(); !why.empty()) return unreadable(source, why);
  gfx_set_drawing(false);  // the replay that checks each file needs no pictures
  PgnReader reader(input.second());
  Tally tally("game", "written", "refused");
  int done = 0;
  for (PgnGame game; done < count && reader.next(game); ++done) {
    tally.count(import_game(source, game, count, args, folder));
  }
  tally.finish();
  if (done < count) {
    const std::string why = stopped_early(reader);
    if (reader.end() == PgnReader::End::unreadable) return unreadable(source, why + in_game(done));
    return unreadable(source, why.empty() ? "it changed while it was read" : why);
  }
  return tally.all_good() ? exit_ok : exit_failed;
}

}  // namespace

int run_import(const Arguments& args) {
  if (args.files.size() != 1) return usage_error("name one PGN file");
  const std::string& stem = args.stem;
  if (!stem.empty() && !stem_problem(stem, 1).empty()) {
    return usage_error("--as " + stem + ": " + stem_problem(stem, 1));
  }
  const std::string& source = args.files.front();
  int fd = -1;
  if (const std::string why = open_input(source, fd); !why.empty()) return unreadable(source, why);
  Input input(fd);
  std::string why;
  const int count = count_games(input, why);
  if (!why.empty()) return unreadable(source, why);
  if (count == 0) {
    std::cerr << source << ": no game in it\n";
    return exit_failed;
  }
  if (!stem.empty() && !stem_problem(stem, count).empty()) {
    return usage_error("--as " + stem + ": " + stem_problem(stem, count));
  }
  return import_games(source, input, count, args);
}

}  // namespace boardvue::chxtool
