// chxtool over arbitrary PGN: every game the import would write is written, replayed as the
// import verifies it, exported as PGN and imported again, and the second import must replay
// the same moves. The bytes are also checked and exported as a game file.
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "chxtool/commands.h"
#include "chxtool/export.h"
#include "chxtool/import.h"
#include "chxtool/replay.h"
#include "display/gfx.h"
#include "fuzz_support.h"
#include "pgn/pgn.h"

using namespace boardvue;
using namespace boardvue::chxtool;
using namespace boardvue::pgn;

namespace {

// Standard output goes nowhere: check and export write to it.
class NoOutput : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

// The moves a replay makes, without the null moves (a king standing still), which stand for a
// PGN null move, a side's missing move or Black's first turn, and need not survive export.
std::vector<std::string> real_moves(const Replay& r) {
  std::vector<std::string> moves;
  for (const DecodedMove& m : r.moves) {
    if (!m.null_move()) moves.push_back(m.entry);
  }
  return moves;
}

// A comment or tag value as PGN gives it back: blanks normalised, no '}' in a comment.
std::string normalised(const std::string& text, bool comment) {
  std::string out;
  for (char c : text) {
    const bool blank = static_cast<unsigned char>(c) <= ' ' || c == 127;
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : comment && c == '}' ? ')' : c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::string> comments_of(const PgnGame& g) {
  std::vector<std::string> out;
  for (const std::string& c : g.leading_comments()) out.push_back(normalised(c, true));
  for (const PgnMove& m : g.moves) {
    for (const std::string& c : m.comments()) out.push_back(normalised(c, true));
  }
  return out;
}

// Every tag but those export works out itself, and every comment, come back.
bool keeps_tags_and_comments(const PgnGame& source, const PgnGame& back) {
  for (const auto& [name, value] : source.tags) {
    if (name == "Result" || name == "SetUp" || name == "FEN") continue;
    if (normalised(back.tag(name), false) != normalised(source.tag(name), false)) return false;
  }
  return comments_of(back) == comments_of(source);
}

bool replays_as_meant(const Replay& r, const ComposedGame& game) {
  if (r.status != Replay::Status::ok || r.moves.size() != game.entries.size()) return false;
  for (std::size_t i = 0; i < r.moves.size(); ++i) {
    if (r.moves[i].entry != game.entries[i]) return false;
  }
  return true;
}

void round_trip(const PgnGame& game) {
  const ComposedGame composed = compose_game_file(game);
  if (!composed.ok) return;
  fuzz::write_file("fuzz.chx", composed.text);
  const Replay r = replay_game_file("fuzz.chx");
  if (!replays_as_meant(r, composed)) return;  // the import says so and writes nothing
  std::string problem;
  const std::string pgn = export_pgn(r, problem, read_carried("fuzz.chx", r.text, r.lines.read));
  if (!problem.empty()) std::abort();  // an imported game is legal chess throughout
  const auto again = read_pgn(pgn);
  if (again.size() != 1 || !again[0].error.empty()) std::abort();
  if (!keeps_tags_and_comments(game, again[0])) std::abort();
  const ComposedGame second = compose_game_file(again[0]);
  if (!second.ok) std::abort();
  fuzz::write_file("again.chx", second.text);
  const Replay r2 = replay_game_file("again.chx");
  if (!replays_as_meant(r2, second) || real_moves(r2) != real_moves(r)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static NoOutput nowhere;
  static const bool quiet = (std::cout.rdbuf(&nowhere), std::cerr.rdbuf(&nowhere), true);
  (void)quiet;
  fuzz::enter_scratch_directory();
  gfx_set_drawing(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  int games = 0;
  for (const PgnGame& game : read_pgn(text)) {
    if (++games > 8) break;  // a few games a run keep the runs quick
    round_trip(game);
  }
  fuzz::write_file("bytes.chx", text);
  Arguments args;
  args.files = {"bytes.chx"};
  run_check(args);
  run_export(args);
  return 0;
}
