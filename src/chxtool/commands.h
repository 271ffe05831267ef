// The commands of chxtool, each given its parsed command line.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace boardvue::chxtool {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failed = 1;  // some input had an error
inline constexpr int exit_usage = 2;

struct Arguments {
  std::vector<std::string> files;
  std::string out;   // -o
  std::string stem;  // --as
  bool force = false;
  bool partial = false;  // import, animate, html: what fits of a game the format cannot hold
  bool dry_run = false;  // import: compose and replay, write nothing
  int ply = -1;          // --ply; -1: the last
  bool json = false;     // list: JSON Lines
  int delay = 1000;      // animate: --delay, in ms
  int scale = 1;         // animate, html: --scale
  int from = 0;          // animate: --from, in steps
  int to = -1;           // animate: --to; -1: the end
  int game = 0;          // animate, html: --game, in a PGN file; 0: the first
  int jobs = 0;          // -j: worker processes; 0: one for each core the process may use
};

// Writes `text` to a file in an output folder whole or not at all: a new file, or with
// `force` one replacing what is there. An empty string, or what went wrong for a message
// ("PATH exists (--force replaces it)", and then `taken` is set; "cannot write PATH: REASON").
std::string write_whole_file(const std::string& path, const std::string& text, bool force,
                             bool* taken = nullptr);
// The same for the file named by -o, which may also be something written into and never
// replaced: "-" (standard output), a character device, a FIFO or a socket, or a symlink to
// one (/dev/null, /dev/stdout).
std::string write_output(const std::string& path, const std::string& text, bool force);
// Whether write_output would refuse `path` without --force: a file or folder is there.
bool output_taken(const std::string& path);
// Whether what is written to `path` goes to standard output, where no report may go.
bool output_is_stdout(const std::string& path);

// How far a run over many games has come: on a terminal, a line on standard error that
// follows it once it is long; at the end, one line of totals there (standard output may hold
// the PGN): "4,032 games: 3,990 written, 42 refused", or with the ones neither done nor
// refused, "64 games: 0 written, 64 already there, 0 refused".
class Tally {
 public:
  Tally(const char* thing, const char* good, const char* bad);  // "game", "written", "refused"
  Tally(const char* thing, const char* good, const char* skipped, const char* bad);
  void count(bool good);
  void count_skipped();
  void finish();
  bool all_good() const { return bad_count_ == 0; }

 private:
  void counted();

  const char *thing_, *good_, *skipped_, *bad_;
  long long good_count_ = 0, skipped_count_ = 0, bad_count_ = 0;
  bool terminal_;
  double start_, shown_ = 0;
};

// An output folder opened to read its names, made first when missing; nullptr, with `error`
// naming it and the reason, when it cannot be read.
DIR* open_output_folder(const std::string& dir, std::string& error);

// The names in an output folder, read once and compared without case, as the program opens
// game files; what a run writes is added, with the input it came from. Made, when missing.
// A name costs little more than its characters: a run may write millions.
class OutputFolder {
 public:
  explicit OutputFolder(const std::string& dir);       // "": the current folder
  const std::string& error() const { return error_; }  // why it cannot be used, if so
  bool exists(const std::string& name) const;
  // Where `name` is written: a file of that name in another case keeps its own name.
  std::string path_for(const std::string& name) const;
  // The input that wrote `name` earlier in this run; empty for none.
  std::string written_by(const std::string& name) const;
  void wrote(const std::string& name, const std::string& input);
  // A name some other program took since the folder was read.
  void taken(const std::string& name);
  // The next number to look at for a name under `stem`, when a game's own is taken: it only
  // moves up, so that a run looks at each name once (0 until set).
  int& next_number(const std::string& stem) { return next_numbers_[stem]; }

 private:
  struct Slot {
    std::uint64_t at = 0;     // 1 + where the name begins in names_; 0: a free slot
    std::uint32_t input = 0;  // 1 + its place in inputs_; 0: none
  };
  std::size_t slot_of(std::string_view name) const;  // its slot, or the free one it would take
  Slot& add(std::string_view name);
  std::string_view name_at(const Slot& slot) const;

  std::string dir_, error_;
  std::string names_;        // as they are on disk, each ended by '\0'
  std::vector<Slot> slots_;  // open addressing, by the hash of the name in lower case
  std::size_t used_ = 0;
  std::vector<std::string> inputs_;
  std::unordered_map<std::string, int> next_numbers_;
};

int run_import(const Arguments& args);
int run_export(const Arguments& args);
int run_check(const Arguments& args);
int run_render(const Arguments& args);
int run_list(const Arguments& args);
int run_animate(const Arguments& args);
int run_html(const Arguments& args);

}  // namespace boardvue::chxtool
