// chxtool: carries game archives between .chx game files and PGN, checks and renders them.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chxtool/commands.h"
#include "pgn/compressed.h"
#include "pgn/pgn.h"

namespace {

using boardvue::chxtool::Arguments;

// Standard output may be the PGN a user keeps: a failure to write it is a failure.
int finish(int status) {
  std::cout.flush();
  if (std::cout.good() && std::fflush(stdout) == 0) return status;
  const int error = errno;
  std::fprintf(stderr, "chxtool: cannot write standard output: %s\n", std::strerror(error));
  return boardvue::chxtool::exit_failed;
}

constexpr char overview[] =
    "NAME\n"
    "    chxtool - carry chess games between .chx game files and PGN\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool import GAMES.pgn [-o DIR] [--force] [--partial] [--as STEM]\n"
    "    chxtool export FILES.chx... [-o DIR] [--force] [--from LIST]\n"
    "    chxtool check FILES.chx... [--from LIST]\n"
    "    chxtool render FILE.chx [--ply N] -o OUT.png [--force]\n"
    "    chxtool list FILES.chx...|DIR|GAMES.pgn [--json]\n"
    "    chxtool animate GAME.chx|GAMES.pgn -o OUT.gif [--game N] [--from S] [--to S]\n"
    "                    [--delay MS] [--scale 1|2|3] [--force]\n"
    "    chxtool html GAME.chx|GAMES.pgn -o OUT.html [--game N] [--scale 1|2|3] [--force]\n"
    "    chxtool html DIR -o SITE [--scale 1|2|3] [--force]\n"
    "    chxtool COMMAND --help\n"
    "\n"
    "DESCRIPTION\n"
    "    The companion tool of boardvue. import turns every game of a PGN file into a\n"
    "    game file that boardvue replays to its end; export replays game files with\n"
    "    boardvue's own move decoder and writes them as PGN; check replays them and\n"
    "    reports what fails and which moves break the rules of chess; render draws the\n"
    "    replay screen after some half-moves as a PNG; list shows in one line per game\n"
    "    what game files, a folder of them or a PGN file hold; animate and html show the\n"
    "    replay step by step, as a GIF or as a web page to step through.\n"
    "\n"
    "    PGN may come compressed with gzip, bzip2, xz or zstd (GAMES.pgn.gz, .bz2,\n"
    "    .xz, .zst, or any name: the first bytes tell), read as it is decompressed.\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when everything went well, 1 when some input had an error, 2 for bad usage.\n";

constexpr char import_help[] =
    "NAME\n"
    "    chxtool import - turn the games of a PGN file into .chx game files\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool import GAMES.pgn [-o DIR] [--force] [--partial] [--as STEM]\n"
    "\n"
    "DESCRIPTION\n"
    "    Reads every game of GAMES.pgn (- reads standard input): PGN as programs export\n"
    "    it, and the looseness of hand-written PGN: {} and ; comments, variations,\n"
    "    $n and !? annotations, results, O-O or 0-0, e.p. Each game becomes one game\n"
    "    file: the comments before the first move as * lines, a setup block for a FEN\n"
    "    start, one move pair per line, each move written so that boardvue's decoder\n"
    "    picks the right piece, the comments after a move as * lines after its pair,\n"
    "    and last a title \"White - Black, year\" (36 characters at most, in ASCII).\n"
    "    A game that Black begins starts with White's king null move K. Every tag,\n"
    "    comment, NAG, variation and embedded command ([%clk], [%eval]) and the result\n"
    "    token ride along in title lines that begin with >; (the replay shows none of\n"
    "    them), so that export gives them back where they were; the * lines show the\n"
    "    comments' text without the commands, and each variation's first moves.\n"
    "\n"
    "    The file is named after GAMES.pgn (or STEM), numbered when it holds several\n"
    "    games, in seven characters (so that the replay screen can export NAME.chz),\n"
    "    and is replayed once written: only a game the replay follows move for move is\n"
    "    kept. The number takes the digits of the count of games, two at least, and\n"
    "    the stem is cut to leave room for it: from 1,000,000 games on a name is its\n"
    "    number alone, and a game past the 9,999,999th is reported and not written.\n"
    "    The game of a file that holds one is named by the stem alone.\n"
    "\n"
    "    A name taken in DIR (in any case, by an earlier run, another program or this\n"
    "    one) is looked into. When the file holds the same game (the same tags and\n"
    "    the same moves) the game is already there: it is kept and said so, or\n"
    "    replaced with --force. When it holds another game, or is no game file, it is\n"
    "    kept, and the game takes the next number of its stem that is free or holds\n"
    "    it (one more digit from the stem when the numbers widen: liche99, lich100; a\n"
    "    single game goes on with the stem and 02). So archives whose names begin\n"
    "    alike go into one DIR, and an import run twice writes nothing the second\n"
    "    time. Standard output says PATH: N half-moves for a game written and\n"
    "    PATH: already there for one found; standard error ends with the totals.\n"
    "\n"
    "    The games are read one at a time, twice: once to count them, then to write\n"
    "    them. An input that is not a regular file (a pipe, a terminal) is copied\n"
    "    while it is counted to an unlinked temporary file in $TMPDIR (or /tmp),\n"
    "    which is read the second time. A game of more than 1 MiB of text is\n"
    "    reported and not written, and reading goes on at the next line that begins\n"
    "    with [. A game with a NUL byte is not text: it is reported and not written,\n"
    "    and reading goes on at the next line that begins a game's tags, as after a\n"
    "    comment or variation left open. A Ctrl+Z ends the input; a game whose bytes\n"
    "    are not UTF-8 is read as Latin-1.\n"
    "\n"
    "    GAMES.pgn may be compressed with gzip, bzip2, xz or zstd, told by its first\n"
    "    bytes; it is decompressed as it is read (a pipe is copied decompressed), and\n"
    "    games.pgn.zst names its games as games.pgn does. Damaged or cut-short data\n"
    "    is refused with the reason and the game reached; nothing is written then.\n"
    "\n"
    "    A game file cannot hold a second queen, a third rook or knight, a second\n"
    "    bishop on one square colour, an en passant capture as a FEN's first move, or\n"
    "    more than 148 move lines; such a game is reported with the move where it\n"
    "    stops, and not written unless --partial is given.\n"
    "\n"
    "OPTIONS\n"
    "    -o DIR     write the game files into DIR (made when missing); default: the\n"
    "               current directory\n"
    "    --force    replace a game file that holds the game already\n"
    "    --partial  write a game the format cannot hold up to the move it cannot,\n"
    "               ending in a comment that says where and why it stops\n"
    "    --as STEM  name the game files after STEM instead of GAMES.pgn: letters,\n"
    "               digits, _ and -, at most 7, cut as the numbers need\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when every game was written or already there, 1 when any was refused, 2\n"
    "    for bad usage.\n";

constexpr char export_help[] =
    "NAME\n"
    "    chxtool export - write game files as PGN\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool export FILES.chx... [-o DIR] [--force] [--from LIST]\n"
    "\n"
    "DESCRIPTION\n"
    "    Replays each game file with boardvue's own decoder and writes the game as PGN:\n"
    "    the tags the file carries, else the Seven Tag Roster (White, Black and the\n"
    "    year from the title \"White - Black, year\", else the title as the Event;\n"
    "    unknowns as ?), SetUp and FEN for a setup block or a game that Black begins,\n"
    "    the moves in SAN, and what the file carries (comments, NAGs, variations, the\n"
    "    result token) where it was; a file that carries none gives its comment lines\n"
    "    as {} comments. Where the replay stops with an error, or goes on with a move\n"
    "    that is not legal chess, the PGN holds the moves before it, a comment that\n"
    "    says why, and the result *.\n"
    "\n"
    "OPTIONS\n"
    "    -o DIR     write NAME.pgn into DIR for each NAME.chx; default: all games to\n"
    "               standard output\n"
    "    --force    replace PGN files that exist in DIR\n"
    "    --from LIST  the names of the game files, one a line, read from LIST; - as\n"
    "               LIST or as a file reads them from standard input (for more names\n"
    "               than a command line holds); LIST may be compressed as PGN may\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when every game was written whole, 1 when any was not, 2 for bad usage.\n";

constexpr char check_help[] =
    "NAME\n"
    "    chxtool check - replay game files and report what fails\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool check FILES.chx... [--from LIST]\n"
    "\n"
    "DESCRIPTION\n"
    "    Replays each game file to its end as the replay screen does and prints one line\n"
    "    per file:\n"
    "        NAME: ok, N half-moves\n"
    "        NAME:LINE: error CODE: meaning\n"
    "    Before it, one warning for every move that the replay plays although chess does\n"
    "    not allow it (a pinned piece moved, a king left in check, a castling through\n"
    "    check, and the like):\n"
    "        NAME:LINE: warning: White's Ne2-g3 is not legal: a pinned piece moved\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when every game replays to its end (warnings or not), 1 when any fails, 2 for\n"
    "    bad usage.\n";

constexpr char render_help[] =
    "NAME\n"
    "    chxtool render - draw the replay screen of a game as a PNG\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool render FILE.chx [--ply N] -o OUT.png [--force]\n"
    "\n"
    "DESCRIPTION\n"
    "    Replays FILE.chx for N half-moves (default: all of them) and writes the replay\n"
    "    screen as the 640x480 16-colour PNG that boardvue's headless display writes. A\n"
    "    game that fails before is drawn at its failure, error mark included.\n"
    "\n"
    "OPTIONS\n"
    "    --ply N    the number of half-moves to play; 0 shows the start\n"
    "    -o OUT     the PNG file to write (- for standard output); one that exists is\n"
    "               kept unless --force\n"
    "    --force    replace OUT\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when the screen was written after N half-moves, 1 when the game fails or\n"
    "    has fewer half-moves, 2 for bad usage.\n";

constexpr char list_help[] =
    "NAME\n"
    "    chxtool list - one line per game file or PGN game\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool list FILES.chx...|DIR|GAMES.pgn [--json]\n"
    "\n"
    "DESCRIPTION\n"
    "    Replays each game file as check does and prints its name, its title, its\n"
    "    half-moves, whether it starts from a setup block, and ok or where the replay\n"
    "    stops (\"error CODE at line LINE\"). A folder lists its .chx files in name\n"
    "    order. A PGN file (- reads standard input) lists its games, read one at a\n"
    "    time: the game's number for the name, the title import would write, the\n"
    "    half-moves, whether a FEN sets it up, and ok or why import cannot write it.\n"
    "    A PGN file may be compressed (GAMES.pgn.gz, .bz2, .xz or .zst).\n"
    "\n"
    "    On a terminal the lines form a table under a heading; otherwise each line\n"
    "    holds the five fields separated by tabs, without a heading.\n"
    "\n"
    "OPTIONS\n"
    "    --json     one JSON object per line: \"file\" (the game file or the PGN\n"
    "               file), \"game\" (a PGN game's number), \"title\", \"half_moves\",\n"
    "               \"setup\" and \"ok\" (true or false); for a game file that stops,\n"
    "               \"error\" (the code) and \"line\"; for a PGN game that cannot be\n"
    "               written or a file that cannot be read, \"reason\"\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when every game is ok, 1 when any is not or an input cannot be read, 2 for\n"
    "    bad usage.\n";

constexpr char animate_help[] =
    "NAME\n"
    "    chxtool animate - the replay of a game as an animated GIF\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool animate GAME.chx|GAMES.pgn -o OUT.gif [--game N] [--from S] [--to S]\n"
    "                    [--delay MS] [--scale 1|2|3] [--force]\n"
    "\n"
    "DESCRIPTION\n"
    "    Replays the game as the replay screen does and writes one frame for its start\n"
    "    and one for each step of the forward key (a comment line is a step too), in\n"
    "    the 16 VGA colours, looping. Each frame after the first holds only the\n"
    "    rectangle that changed. A game that stops with an error ends on the frame\n"
    "    that shows the error mark (status 1).\n"
    "\n"
    "OPTIONS\n"
    "    -o OUT       the GIF file to write; one that exists is kept unless --force\n"
    "    --game N     the game of a PGN file to show (default: the first); the PGN\n"
    "                 may be compressed (GAMES.pgn.gz, .bz2, .xz or .zst)\n"
    "    --from S     the first frame: after S steps (default 0, the start)\n"
    "    --to S       the last frame: after S steps (default: the end)\n"
    "    --delay MS   the time between frames (default 1000, 10 at least); the last\n"
    "                 is held three\n"
    "    --scale K    each pixel as KxK pixels: 1 (640x480, the default), 2 or 3\n"
    "    --force      replace OUT\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when the GIF was written, 1 when the game stops with an error (the GIF is\n"
    "    written all the same) or the GIF cannot be, 2 for bad usage.\n";

constexpr char html_help[] =
    "NAME\n"
    "    chxtool html - the replay of a game as a web page to step through\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool html GAME.chx|GAMES.pgn -o OUT.html [--game N] [--scale 1|2|3] [--force]\n"
    "    chxtool html DIR -o SITE [--scale 1|2|3] [--force]\n"
    "\n"
    "DESCRIPTION\n"
    "    Replays the game as the replay screen does and writes one HTML file that needs\n"
    "    nothing beside it: the replay screen, 640x480 in the 16 VGA colours, and every\n"
    "    screen the forward key shows from the start and the take-back key from each\n"
    "    step after, stored as the rectangles that change. In the page, d, D or Down\n"
    "    goes one step forward, u, U or Up one back (showing the screen the take-back\n"
    "    leaves), Home to the start, End to the end; a click on a line of the move panel\n"
    "    goes to the step that played its last move. The address ends in #step=N for\n"
    "    the step shown, and a link with #step=N opens there. A game that stops with an\n"
    "    error ends on the screen that shows the error mark (status 1).\n"
    "\n"
    "    With a folder, writes one page per .chx file of it into SITE (made when\n"
    "    missing), named after the game file (opera.chx: opera.html), and index.html,\n"
    "    which lists every game file as list does, each name a link to its page.\n"
    "\n"
    "OPTIONS\n"
    "    -o OUT       the HTML file, or the folder of the site; files that exist are\n"
    "                 kept unless --force\n"
    "    --game N     the game of a PGN file to show (default: the first); the PGN\n"
    "                 may be compressed (GAMES.pgn.gz, .bz2, .xz or .zst)\n"
    "    --scale K    the screen shown with each pixel as KxK pixels: 1 (the default),\n"
    "                 2 or 3\n"
    "    --force      replace files that exist\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when every page was written, 1 when a game stops with an error (its page is\n"
    "    written all the same) or a page cannot be, 2 for bad usage.\n";

struct Command {
  const char* name;
  const char* help;
  bool takes_out, takes_force, takes_ply, takes_list, takes_as;
  int (*run)(const Arguments&);
};

const Command commands[] = {
    {"import", import_help, true, true, false, false, true, boardvue::chxtool::run_import},
    {"export", export_help, true, true, false, true, false, boardvue::chxtool::run_export},
    {"check", check_help, false, false, false, true, false, boardvue::chxtool::run_check},
    {"render", render_help, true, true, true, false, false, boardvue::chxtool::run_render},
    {"list", list_help, false, false, false, false, false, boardvue::chxtool::run_list},
    {"animate", animate_help, true, true, false, false, false, boardvue::chxtool::run_animate},
    {"html", html_help, true, true, false, false, false, boardvue::chxtool::run_html},
};

void add_name(std::string line, std::vector<std::string>& names) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!line.empty()) names.push_back(std::move(line));
}

// The names of a list, one a line ("-": standard input), compressed or not: "", or why the
// list cannot be read.
std::string read_names(const std::string& list, std::vector<std::string>& names) {
  std::string why;
  const auto in = boardvue::pgn::open_pgn_input(list, why);
  if (!in) return why;
  std::string line;
  char bytes[1 << 16];
  for (long got; (got = in->read(bytes, sizeof bytes)) != 0;) {
    if (got < 0) return in->failure().empty() ? std::strerror(errno) : in->failure();
    for (const char* p = bytes; p < bytes + got;) {
      const char* end = static_cast<const char*>(std::memchr(p, '\n', bytes + got - p));
      line.append(p, end ? end : bytes + got);
      if (!end) break;
      add_name(std::move(line), names);
      line.clear();
      p = end + 1;
    }
  }
  add_name(std::move(line), names);
  return "";
}

int usage_error(const char* command, const std::string& what) {
  std::fprintf(stderr, "chxtool %s: %s (see chxtool %s --help)\n", command, what.c_str(), command);
  return boardvue::chxtool::exit_usage;
}

bool read_count(const std::string& text, int& value) {
  if (text.empty() || text.size() > 6 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  value = std::stoi(text);
  return true;
}

// The numbers animate and html take.
bool number_option(const Command& c, const std::string& w) {
  if (c.run == boardvue::chxtool::run_html) return w == "--scale" || w == "--game";
  if (c.run != boardvue::chxtool::run_animate) return false;
  return w == "--delay" || w == "--scale" || w == "--from" || w == "--to" || w == "--game";
}

int& number_value(Arguments& args, const std::string& w) {
  if (w == "--delay") return args.delay;
  if (w == "--scale") return args.scale;
  if (w == "--from") return args.from;
  if (w == "--to") return args.to;
  return args.game;
}

int run(const Command& c, const std::vector<std::string>& words) {
  Arguments args;
  bool options = true;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool has_value = i + 1 < words.size();
    if (w == "-" && options && c.takes_list) {
      if (const std::string why = read_names("-", args.files); !why.empty()) {
        std::fprintf(stderr, "chxtool %s: cannot read the list on standard input: %s\n", c.name,
                     why.c_str());
        return finish(boardvue::chxtool::exit_failed);
      }
    } else if (!options || w == "-" || w.empty() || w[0] != '-') {
      args.files.push_back(w);
    } else if (w == "--") {
      options = false;
    } else if (w == "--help" || w == "-h") {
      std::fputs(c.help, stdout);
      return boardvue::chxtool::exit_ok;
    } else if (w == "-o" && c.takes_out) {
      if (!has_value) return usage_error(c.name, "-o needs a value");
      args.out = words[++i];
    } else if (w == "--force" && c.takes_force) {
      args.force = true;
    } else if (w == "--partial" && c.run == boardvue::chxtool::run_import) {
      args.partial = true;
    } else if (w == "--as" && c.takes_as) {
      if (!has_value || words[i + 1].empty()) return usage_error(c.name, "--as needs a stem");
      args.stem = words[++i];
    } else if (w == "--from" && c.takes_list) {
      if (!has_value) return usage_error(c.name, "--from needs a list of names");
      const std::string& list = words[++i];
      if (const std::string why = read_names(list, args.files); !why.empty()) {
        std::fprintf(stderr, "chxtool %s: cannot read the list %s: %s\n", c.name, list.c_str(),
                     why.c_str());
        return boardvue::chxtool::exit_failed;
      }
    } else if (w == "--json" && c.run == boardvue::chxtool::run_list) {
      args.json = true;
    } else if (number_option(c, w)) {
      if (!has_value || !read_count(words[++i], number_value(args, w))) {
        return usage_error(c.name, w + " needs a number");
      }
    } else if (w == "--ply" && c.takes_ply) {
      if (!has_value || !read_count(words[++i], args.ply)) {
        return usage_error(c.name, "--ply needs a number of half-moves");
      }
    } else {
      return usage_error(c.name, "unknown option " + w);
    }
  }
  return finish(c.run(args));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) {
    std::fputs(overview, stderr);
    return boardvue::chxtool::exit_usage;
  }
  const std::string& first = words.front();
  if (first == "--help" || first == "-h" || first == "help") {
    const std::string topic = words.size() > 1 ? words[1] : "";
    for (const Command& c : commands) {
      if (topic == c.name) {
        std::fputs(c.help, stdout);
        return boardvue::chxtool::exit_ok;
      }
    }
    std::fputs(overview, stdout);
    return topic.empty() ? boardvue::chxtool::exit_ok : boardvue::chxtool::exit_usage;
  }
  if (first == "--version") {
    std::printf("chxtool %s\n", BOARDVUE_VERSION);
    return boardvue::chxtool::exit_ok;
  }
  for (const Command& c : commands) {
    if (first == c.name) return run(c, std::vector<std::string>(words.begin() + 1, words.end()));
  }
  std::fprintf(stderr, "chxtool: unknown command %s (see chxtool --help)\n", first.c_str());
  return boardvue::chxtool::exit_usage;
}
