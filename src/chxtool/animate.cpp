// chxtool animate: the replay screen step by step, as an animated GIF.
#include <iostream>
#include <string>
#include <vector>

#include "chxtool/commands.h"
#include "chxtool/escape.h"
#include "chxtool/frames.h"
#include "chxtool/gif_writer.h"
#include "platform/framebuffer.h"

namespace boardvue::chxtool {

namespace {

using platform::screen_height;
using platform::screen_width;

// Returns the status along with saying what is wrong, so each check below can refuse in a single
// statement.
int usage(const std::string& what) {
  err_line(std::string("chxtool animate: ") + what + " (see chxtool animate --help)");
  return exit_usage;
}

}  // namespace

// The arguments are checked before anything is replayed, so a bad range or a taken output name
// costs little. Steps count from 0, the start screen, and a negative `to` means up to the end.
int run_animate(const Arguments& args) {
  if (args.files.size() != 1 || args.out.empty()) {
    return usage("name one game file and -o OUT.gif");
  }
  if (args.scale < 1 || args.scale > 3) return usage("--scale is 1, 2 or 3");
  if (args.to >= 0 && args.to < args.from) return usage("--to comes before --from");
  const std::string& name = args.files.front();
  if (args.game > 0 && !is_pgn(name)) return usage("--game is for a PGN file");
  if (!args.force && output_taken(args.out)) {
    err_line(std::string("chxtool animate: ") + args.out + " exists (--force replaces it)");
    return exit_failed;
  }
  // A PGN game is refused as import refuses it, and shown in part as import writes it.
  PgnGameFile pgn_game;
  if (is_pgn(name) &&
      !pgn_game_to_show("animate", name, args.game > 0 ? args.game : 1, args.partial, pgn_game)) {
    return exit_failed;
  }
  if (!start_shown_replay(name, is_pgn(name) ? &pgn_game.text : nullptr)) return exit_failed;

  const int w = screen_width * args.scale, h = screen_height * args.scale;
  GifWriter gif(w, h, args.delay);
  // The newest screen waits here unwritten, because only the end of the loop shows which frame is
  // the last and gets the longer hold.
  Frame pending = take_frame(args.scale);
  ForwardSteps steps;
  const auto keep = [&](int at) { return at >= args.from && (args.to < 0 || at <= args.to); };
  int kept = 0;
  while ((args.to < 0 || steps.step() < args.to) && steps.next()) {
    // next() has already moved on, so `pending` shows the step before. With --from 2 --to 4 the
    // loop adds frames 2 and 3 and leaves 4 in `pending`.
    if (keep(steps.step() - 1)) {
      gif.add(std::move(pending), 1);
      ++kept;
    }
    pending = take_frame(args.scale);
  }
  // The loop stops at `to`, so only `from` can fail here: --from 10 on a game of 6 steps has no
  // frame to show.
  if (!keep(steps.step())) {
    err_line(std::string("chxtool animate: ") + name + " has only " + std::to_string(steps.step()) +
             " steps");
    return exit_failed;
  }
  gif.add(std::move(pending), 3);
  const std::string bytes = gif.finish();
  if (bytes.empty()) {
    err_line(std::string("chxtool animate: cannot encode ") + args.out + ": " + gif.why());
    return exit_failed;
  }
  if (const std::string why = write_output(args.out, bytes, args.force); !why.empty()) {
    err_line(std::string("chxtool animate: ") + why);
    return exit_failed;
  }
  (output_is_stdout(args.out) ? std::cerr : std::cout)
      << args.out << ": " << kept + 1 << " frames, " << bytes.size() << " bytes\n";
  // The GIF is written by now, but holds only part of the game, so the status is still a failure.
  if (pgn_game.cut) {
    err_line("chxtool animate: " + pgn_game.refused + "; written in part to " +
             (output_is_stdout(args.out) ? "standard output" : args.out));
    return exit_failed;
  }
  return steps.stopped() ? exit_failed : exit_ok;
}

}  // namespace boardvue::chxtool
