// chxtool render: the replay screen after some half-moves, as the headless display's PNG.
#include <iostream>

#include "chxtool/commands.h"
#include "chxtool/escape.h"
#include "chxtool/replay.h"
#include "platform/framebuffer.h"
#include "platform/snapshot.h"

namespace boardvue::chxtool {

int run_render(const Arguments& args) {
  if (args.files.size() != 1 || args.out.empty()) {
    err_line("chxtool render: name one game file and -o OUT.png (see chxtool render --help)");
    return exit_usage;
  }
  const std::string& name = args.files.front();
  if (!args.force && output_taken(args.out)) {
    err_line(std::string("chxtool render: ") + args.out + " exists (--force replaces it)");
    return exit_failed;
  }
  // The first replay runs the whole game only to learn its status and its number of half-moves.
  // Its final screen is not the one saved, since the second replay below draws over it.
  const Replay whole = replay_game_file(name);
  if (report_load_failure(name, whole)) return exit_failed;
  // A game that fails is shown at its failure unless a move before it is asked for.
  const int last = whole.half_moves();
  const bool complete = whole.status == Replay::Status::ok;
  if (complete && args.ply > last) {
    err_line(name + ": the game has only " + std::to_string(last) + " half-moves");
    return exit_failed;
  }
  // A negative ply means the end for a complete game: with 40 half-moves, -1 becomes 40. For a
  // game that fails, the number passes through unchanged, so -1 or one beyond the failure runs
  // into the error again.
  const int ply = args.ply < 0 && complete ? last : args.ply;
  const Replay shown = replay_game_file(name, ply);
  std::string why;
  const std::string png = platform::png_bytes(platform::framebuffer(), &why);
  if (png.empty()) {
    err_line(std::string("chxtool render: cannot encode ") + args.out + ": " + why);
    return exit_failed;
  }
  if (const std::string unwritten = write_output(args.out, png, args.force); !unwritten.empty()) {
    err_line(std::string("chxtool render: ") + unwritten);
    return exit_failed;
  }
  // Tested after the image is written, so a failing game still leaves its picture. The status is
  // that of the second replay: a game whose error lies past the requested ply exits with success.
  if (shown.status == Replay::Status::move_error) {
    err_line(name + ":" + std::to_string(shown.error_line) + ": error " +
             std::to_string(shown.error_code) + ": " + error_meaning(shown.error_code));
    return exit_failed;
  }
  return exit_ok;
}

}  // namespace boardvue::chxtool
