// chxtool html: the replay of a game as a web page, or of a folder of games as a site.
#include <strings.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "chxtool/commands.h"
#include "chxtool/escape.h"
#include "chxtool/export.h"
#include "chxtool/frames.h"
#include "chxtool/html_page.h"
#include "chxtool/list.h"
#include "chxtool/page_pane.h"
#include "chxtool/replay.h"
#include "display/gfx.h"
#include "gamefile/loader.h"
#include "pgn/carried.h"
#include "pgn/compose.h"
#include "pgn/compressed.h"
#include "pgn/pgn.h"
#include "platform/files.h"
#include "wholegame/whole_game.h"

namespace boardvue::chxtool {

namespace {

namespace fs = std::filesystem;

constexpr char index_name[] = "index.html";

int usage(const std::string& what) {
  err_line(std::string("chxtool html: ") + what + " (see chxtool html --help)");
  return exit_usage;
}

// The row list would give the game, replayed without drawing.
ListRow row_of(const std::string& name) {
  // Drawing is switched back on whatever it was before, because the page made next is recorded
  // from the framebuffer.
  gfx_set_drawing(false);
  ListRow row = game_file_row(name);
  gfx_set_drawing(true);
  return row;
}

// The game as chxtool export writes it, from the game file's text: `text`, the game file of a
// PGN game (`given`), or filled with a game file small enough to be read whole. Empty where
// there is no game to export.
std::string exported_pgn(const std::string& name, bool given, std::string& text) {
  ReplayOptions options;
  options.boards = false;
  if (given) options.text = &text;
  gfx_set_drawing(false);
  const Replay r = replay_game_file(name, options);
  gfx_set_drawing(true);
  if (r.status == Replay::Status::missing || r.status == Replay::Status::load_error) return "";
  if (!given) text = r.text;
  std::string problem;  // the replay's own screen shows where it stops
  return export_pgn(r, problem, pgn::read_carried(name, text, r.lines.read));
}

// The whole game, the replay at its start: from `text`, or where the file was too large to be
// read whole, from the file as the loader opens it.
wholegame::WholeGame whole_game(const std::string& name, const std::string& text) {
  if (!text.empty()) {
    const std::string_view content = text;
    return wholegame::read_whole_game(&content);
  }
  load_name = name.c_str();
  load_exact_path = 'y';
  wholegame::WholeGame game = wholegame::read_whole_game();
  load_exact_path = 'n';
  load_name = "";
  return game;
}

// The page of one game: of the game file `name` or, for a PGN file, of `composed`, the game
// file of its game `game`. Empty, after saying why, when there is none. `stopped`: the game
// ends on an error.
std::string make_page(const std::string& name, const std::string* composed, int game,
                      const std::string& title, int scale, bool& stopped) {
  PagePane pane;
  std::string text = composed != nullptr ? *composed : "";
  pane.pgn = exported_pgn(name, composed != nullptr, text);
  // One game of a PGN file, compressed or not: named for the file and the game's number.
  pane.pgn_name = is_pgn(name) ? pgn::pgn_stem(name) + (game > 0 ? "-" + std::to_string(game) : "")
                               : fs::path(name).stem().string();
  pane.pgn_name += ".pgn";
  if (!start_shown_replay(name, composed != nullptr ? &text : nullptr)) return "";
  pane.pane = wholegame::game_pane(whole_game(name, text));
  PageFrames frames;
  std::string why;
  if (!record_page_frames(frames, why)) {
    err_line(std::string("chxtool html: ") + name + ": " + why);
    return "";
  }
  stopped = frames.stopped;
  return page_html(frames, title, scale, pane);
}

// The game's title, and the file it is from (and which of a PGN file's games, when chosen).
std::string page_title(const std::string& name, int game, const std::string& game_title) {
  std::string file = fs::path(name).filename().string();
  if (game > 0) file += ", game " + std::to_string(game);
  return game_title.empty() ? file : game_title + " (" + file + ")";
}

int one_page(const Arguments& args) {
  const std::string& name = args.files.front();
  if (!args.force && output_taken(args.out)) {
    err_line(std::string("chxtool html: ") + args.out + " exists (--force replaces it)");
    return exit_failed;
  }
  // A PGN game is refused as import refuses it, and written in part as import writes it.
  PgnGameFile pgn_game;
  if (is_pgn(name) &&
      !pgn_game_to_show("html", name, args.game > 0 ? args.game : 1, args.partial, pgn_game)) {
    return exit_failed;
  }
  const std::string title = is_pgn(name) ? pgn_game.title : row_of(name).title;
  bool stopped = false;
  const std::string page = make_page(name, is_pgn(name) ? &pgn_game.text : nullptr, args.game,
                                     page_title(name, args.game, title), args.scale, stopped);
  if (page.empty()) return exit_failed;
  if (const std::string why = write_output(args.out, page, args.force); !why.empty()) {
    err_line(std::string("chxtool html: ") + why);
    return exit_failed;
  }
  (output_is_stdout(args.out) ? std::cerr : std::cout)
      << args.out << ": " << page.size() << " bytes\n";
  if (pgn_game.cut) {
    err_line("chxtool html: " + pgn_game.refused + "; written in part to " +
             (output_is_stdout(args.out) ? "standard output" : args.out));
    return exit_failed;
  }
  return stopped ? exit_failed : exit_ok;
}

// Leaves the table and the body open: site() adds one index_row() for each game and then the
// closing tags.
std::string index_head(const std::string& dir) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
         html_text(dir) +
         "</title>\n<style>\n"
         "body { font: 14px sans-serif; margin: 16px; }\n"
         "td, th { padding: 2px 12px 2px 0; text-align: left; }\n"
         "td.n { text-align: right; }\n"
         "</style>\n</head>\n<body>\n<h1>" +
         html_text(dir) +
         "</h1>\n<table>\n<tr><th>Name</th><th>Title</th><th>Half-moves</th><th>Setup</th>"
         "<th>Status</th></tr>\n";
}

std::string index_row(const ListRow& row, const std::string& page) {
  const std::string file = html_text(fs::path(row.file).filename().string());
  const std::string name =
      page.empty() ? file : "<a href=\"" + percent_encoded(page) + "\">" + file + "</a>";
  return "<tr><td>" + name + "</td><td>" + html_text(row.title) + "</td><td class=\"n\">" +
         std::to_string(row.half_moves) + "</td><td>" + (row.setup ? "yes" : "no") + "</td><td>" +
         html_text(status_of(row)) + "</td></tr>\n";
}

// One game of a site: its page written, or why not. Returns the page's name when the index
// may link it (written now or before), else empty; `good` says whether all went well.
std::string site_page(const Arguments& args, OutputFolder& site, const std::string& file,
                      const ListRow& row, bool& good) {
  good = false;
  std::string name = fs::path(file).stem().string() + ".html";
  const std::string path = site.path_for(name);
  if (strcasecmp(name.c_str(), index_name) == 0) {
    err_line(std::string("chxtool html: ") + file + ": its page would be the site's " + index_name);
    return "";
  }
  if (const std::string earlier = site.written_by(name); !earlier.empty()) {
    err_line(std::string("chxtool html: ") + file + ": " + path + " is the page of " + earlier);
    return "";
  }
  if (!args.force && site.exists(name)) {
    err_line(std::string("chxtool html: ") + path + " exists (--force replaces it)");
    return name;
  }
  if (!row.reason.empty()) {
    err_line(std::string("chxtool html: ") + file + ": " + row.reason);
    return "";
  }
  bool stopped = false;
  const std::string page =
      make_page(file, nullptr, 0, page_title(file, 0, row.title), args.scale, stopped);
  if (page.empty()) return "";
  bool taken = false;
  if (const std::string why = write_whole_file(path, page, args.force, &taken); !why.empty()) {
    err_line(std::string("chxtool html: ") + why);
    return taken ? name : "";  // a page made there since the folder was read is linked too
  }
  site.wrote(name, file);
  good = !stopped;
  return name;
}

int site(const Arguments& args) {
  const std::string& dir = args.files.front();
  std::vector<std::string> files;
  if (!folder_files("html", dir, files)) return exit_failed;
  OutputFolder site(args.out);
  if (!site.error().empty()) {
    err_line(std::string("chxtool html: cannot write into ") + site.error());
    return exit_failed;
  }
  if (!args.force && site.exists(index_name)) {
    err_line(std::string("chxtool html: ") + site.path_for(index_name) +
             " exists (--force replaces it)");
    return exit_failed;
  }
  // The index is written as the games go: a folder of any size costs no more memory.
  platform::ReplacingFile index;
  const std::string index_path = site.path_for(index_name);
  const std::string head = index_head(
      fs::path(dir).filename().string().empty() ? dir : fs::path(dir).filename().string());
  using Target = platform::ReplacingFile::Target;
  bool written = index.open(index_path, args.force ? Target::replace : Target::keep) &&
                 index.write(head.data(), head.size());
  Tally tally("game", "written", "refused or stopped");
  for (const std::string& file : files) {
    const ListRow row = row_of(file);
    bool good = false;
    const std::string page = site_page(args, site, file, row, good);
    const std::string line = index_row(row, page);
    written = written && index.write(line.data(), line.size());
    tally.count(good);
  }
  const std::string tail = "</table>\n</body>\n</html>\n";
  written = written && index.write(tail.data(), tail.size()) && index.commit();
  tally.finish();
  if (!written && index.error() == EEXIST) {
    err_line(std::string("chxtool html: ") + index_path + " exists (--force replaces it)");
    return exit_failed;
  }
  if (!written) {
    err_line(std::string("chxtool html: cannot write ") + index_path + ": " +
             std::strerror(index.error()));
    return exit_failed;
  }
  return tally.all_good() ? exit_ok : exit_failed;
}

}  // namespace

int run_html(const Arguments& args) {
  if (args.files.size() != 1 || args.out.empty()) {
    return usage("name one game file or folder and -o OUT.html or -o SITE");
  }
  if (args.scale < 1 || args.scale > 3) return usage("--scale is 1, 2 or 3");
  const std::string& name = args.files.front();
  std::error_code error;
  // A path that cannot be looked up counts as no folder and goes to one_page(), where loading it
  // gives the message.
  const bool folder = fs::is_directory(name, error);
  // A game number of 0 means the first game. Folders are left out because site_page() passes 0 for
  // each file.
  if (args.game > 0 && (folder || !is_pgn(name))) return usage("--game is for a PGN file");
  return folder ? site(args) : one_page(args);
}

}  // namespace boardvue::chxtool
