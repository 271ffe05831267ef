// chxtool: carries game archives between .chx game files and PGN, checks and renders them.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chxtool/commands.h"
#include "chxtool/escape.h"
#include "pgn/compressed.h"
#include "pgn/pgn.h"

namespace {

using boardvue::chxtool::Arguments;

// Standard output may be the PGN a user keeps: a failure to write it is a failure.
int finish(int status) {
  std::cout.flush();
  if (std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  const int error = errno;
  std::fprintf(stderr, "chxtool: cannot write standard output: %s\n", std::strerror(error));
  return boardvue::chxtool::exit_failed;
}

// A help page, the version or a usage message; one that cannot be written is a failure
// (there is nowhere left to say so when it was standard error).
int say(std::FILE* to, const std::string& text, int status) {
  if (to == stdout) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return finish(status);
  }
  // A message names what it was given, which may hold what a terminal would act on.
  std::string shown = text;
  if (to == stderr && ::isatty(STDERR_FILENO) && !text.empty() && text.back() == '\n') {
    shown =
        boardvue::chxtool::terminal_text(std::string_view(text).substr(0, text.size() - 1)) + "\n";
  }
  const bool written = std::fwrite(shown.data(), 1, shown.size(), to) == shown.size();
  return written && std::fflush(to) == 0 ? status : boardvue::chxtool::exit_failed;
}

constexpr char overview[] =
    "NAME\n"
    "    chxtool - carry chess games between .chx game files and PGN\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool import GAMES.pgn [-o DIR] [--force] [--partial] [--as STEM]\n"
    "    chxtool export FILES.chx... [-o DIR] [--force] [--from LIST] [-0]\n"
    "    chxtool check FILES.chx... [--from LIST] [-0]\n"
    "    chxtool render FILE.chx [--ply N] -o OUT.png [--force]\n"
    "    chxtool list FILES.chx...|DIR|GAMES.pgn [--json]\n"
    "    chxtool animate GAME.chx|GAMES.pgn -o OUT.gif [--game N] [--from S] [--to S]\n"
    "                    [--delay MS] [--scale 1|2|3] [--force]\n"
    "    chxtool html GAME.chx|GAMES.pgn -o OUT.html [--game N] [--scale 1|2|3] [--force]\n"
    "                 [--partial]\n"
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
    "    chxtool export FILES.chx... [-o DIR] [--force] [--from LIST] [-0]\n"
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
    "               than a command line holds); LIST may be compressed as PGN may;\n"
    "               a NUL byte in it is an error\n"
    "    -0, --null   the names in the lists are separated by NUL bytes (find -print0),\n"
    "               not lines\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when every game was written whole, 1 when any was not, 2 for bad usage.\n";

constexpr char check_help[] =
    "NAME\n"
    "    chxtool check - replay game files and report what fails\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool check FILES.chx... [--from LIST] [-0]\n"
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
    "OPTIONS\n"
    "    --from LIST  the names of the game files, one a line, read from LIST; - as\n"
    "               LIST or as a file reads them from standard input\n"
    "    -0, --null   the names in the lists are separated by NUL bytes, not lines\n"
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
    "    -o OUT     the PNG file to write (- for standard output; a device, FIFO or\n"
    "               socket is written into); a file that exists is kept unless --force\n"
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
    "                    [--delay MS] [--scale 1|2|3] [--force] [--partial]\n"
    "\n"
    "DESCRIPTION\n"
    "    Replays the game as the replay screen does and writes one frame for its start\n"
    "    and one for each step of the forward key (a comment line is a step too), in\n"
    "    the 16 VGA colours, looping. Each step is one GIF image with its delay: after\n"
    "    the first, the rectangle that changed, its unchanged pixels transparent. A\n"
    "    game that stops with an error ends on the frame that shows the error mark\n"
    "    (status 1). A PGN game the format cannot hold is refused as import refuses\n"
    "    it (status 1, nothing written).\n"
    "\n"
    "OPTIONS\n"
    "    -o OUT       the GIF file to write (- for standard output; a device, FIFO or\n"
    "                 socket is written into); a file that exists is kept unless --force\n"
    "    --game N     the game of a PGN file to show, 1 to 9,999,999 (default: the\n"
    "                 first); the PGN may be compressed (GAMES.pgn.gz, .bz2, .xz or\n"
    "                 .zst)\n"
    "    --from S     the first frame: after S steps (default 0, the start)\n"
    "    --to S       the last frame: after S steps (default: the end)\n"
    "    --delay MS   the time between frames, 20 to 655,350 (default 1000); the last\n"
    "                 is held three, at most 655,350\n"
    "    --scale K    each pixel as KxK pixels: 1 (640x480, the default), 2 or 3\n"
    "    --force      replace OUT\n"
    "    --partial    show a PGN game the format cannot hold up to there, as import\n"
    "                 --partial writes it (status 1 all the same)\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when the GIF was written, 1 when the game stops with an error (the GIF is\n"
    "    written all the same), is refused or written in part, or the GIF cannot be, 2\n"
    "    for bad usage.\n";

constexpr char html_help[] =
    "NAME\n"
    "    chxtool html - the replay of a game as a web page to step through\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool html GAME.chx|GAMES.pgn -o OUT.html [--game N] [--scale 1|2|3] [--force]\n"
    "                 [--partial]\n"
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
    "    error ends on the screen that shows the error mark (status 1). A PGN game the\n"
    "    format cannot hold is refused as import refuses it (status 1, nothing written).\n"
    "\n"
    "    With a folder, writes one page per .chx file of it into SITE (made when\n"
    "    missing), named after the game file (opera.chx: opera.html), and index.html,\n"
    "    which lists every game file as list does, each name a link to its page.\n"
    "\n"
    "OPTIONS\n"
    "    -o OUT       the HTML file (- for standard output; a device, FIFO or socket is\n"
    "                 written into), or the folder of the site; files that exist are\n"
    "                 kept unless --force\n"
    "    --game N     the game of a PGN file to show, 1 to 9,999,999 (default: the\n"
    "                 first); the PGN may be compressed (GAMES.pgn.gz, .bz2, .xz or\n"
    "                 .zst)\n"
    "    --scale K    the screen shown with each pixel as KxK pixels: 1 (the default),\n"
    "                 2 or 3\n"
    "    --force      replace files that exist\n"
    "    --partial    show a PGN game the format cannot hold up to there, as import\n"
    "                 --partial writes it (status 1 all the same)\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when every page was written, 1 when a game stops with an error (its page is\n"
    "    written all the same), is refused or written in part, or a page cannot be, 2\n"
    "    for bad usage.\n";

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

// No file name is longer, so a list's line need not be either.
constexpr std::size_t longest_name = 4095;

// The names of a list ("-": standard input), compressed or not, one a line or, with `nul`,
// separated by NUL bytes: "", or why the list cannot be read.
std::string read_names(const std::string& list, bool nul, std::vector<std::string>& names) {
  std::string why;
  const auto in = boardvue::pgn::open_pgn_input(list, why);
  if (!in) return why;
  const char separator = nul ? '\0' : '\n';
  const std::string unit = nul ? "name " : "line ";
  std::string name;
  long long number = 1;
  const auto add = [&] {
    if (!nul && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names.push_back(std::move(name));
    name.clear();
    ++number;
  };
  char bytes[1 << 16];
  for (long got; (got = in->read(bytes, sizeof bytes)) != 0;) {
    if (got < 0) return in->failure().empty() ? std::strerror(errno) : in->failure();
    for (const char* p = bytes; p < bytes + got;) {
      const char* end = static_cast<const char*>(std::memchr(p, separator, bytes + got - p));
      const char* stop = end ? end : bytes + got;
      // Names from find -print0 read as lines would be the text before the first NUL.
      if (!nul && std::memchr(p, '\0', stop - p)) {
        return unit + std::to_string(number) +
               " holds a NUL byte (-0 reads names separated by NUL)";
      }
      name.append(p, stop);
      if (name.size() > longest_name) {
        return unit + std::to_string(number) + " is longer than a file name can be";
      }
      if (!end) break;
      add();
      p = end + 1;
    }
  }
  add();
  return "";
}

int usage_error(const char* command, const std::string& what) {
  return say(
      stderr,
      std::string("chxtool ") + command + ": " + what + " (see chxtool " + command + " --help)\n",
      boardvue::chxtool::exit_usage);
}

// import names games up to 9,999,999; no step or half-move count needs more.
constexpr int most_counted = 9'999'999;

struct Number {
  const char* option;
  int Arguments::*value;
  int least, most;
  const char* range;  // as the message says it
};

const Number numbers[] = {
    // A GIF's delay is 16 bits of 10 ms, and a browser shows one under 20 ms for 100 ms.
    {"--delay", &Arguments::delay, 20, 655'350, "20 to 655,350 ms"},
    {"--scale", &Arguments::scale, 1, 3, "1, 2 or 3"},
    {"--from", &Arguments::from, 0, most_counted, "0 to 9,999,999"},
    {"--to", &Arguments::to, 0, most_counted, "0 to 9,999,999"},
    {"--game", &Arguments::game, 1, most_counted, "1 to 9,999,999"},
    {"--ply", &Arguments::ply, 0, most_counted, "0 to 9,999,999"},
};

// The number option `w` of command `c`, or none.
const Number* number_option(const Command& c, const std::string& w) {
  const bool animate = c.run == boardvue::chxtool::run_animate;
  const bool html = c.run == boardvue::chxtool::run_html;
  const bool taken = w == "--delay" || w == "--from" || w == "--to" ? animate
                     : w == "--scale" || w == "--game"              ? animate || html
                                                                    : w == "--ply" && c.takes_ply;
  for (const Number& n : numbers) {
    if (taken && w == n.option) return &n;
  }
  return nullptr;
}

// Digits only, within the option's range: "", or what is wrong. Time and memory stay small
// however long the text.
std::string read_number(const Number& n, const std::string& text, Arguments& args) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::string(n.option) + " needs a number";
  }
  long long value = 0;
  for (const char digit : text) {
    value = value * 10 + (digit - '0');
    if (value > n.most) break;
  }
  if (value < n.least || value > n.most) return std::string(n.option) + " is " + n.range;
  args.*n.value = static_cast<int>(value);
  return "";
}

int run(const Command& c, const std::vector<std::string>& words) {
  Arguments args;
  // The names in their order, each list standing for its own: read once -0 is known.
  struct Given {
    bool list;
    std::string name;
  };
  std::vector<Given> given;
  bool nul = false;
  bool options = true;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool has_value = i + 1 < words.size();
    if (w == "-" && options && c.takes_list) {
      given.push_back({true, w});
    } else if (!options || w == "-" || w.empty() || w[0] != '-') {
      given.push_back({false, w});
    } else if (w == "--") {
      options = false;
    } else if (w == "--help" || w == "-h") {
      return say(stdout, c.help, boardvue::chxtool::exit_ok);
    } else if (w == "-o" && c.takes_out) {
      if (!has_value) return usage_error(c.name, "-o needs a value");
      args.out = words[++i];
    } else if (w == "--force" && c.takes_force) {
      args.force = true;
    } else if (w == "--partial" &&
               (c.run == boardvue::chxtool::run_import || c.run == boardvue::chxtool::run_animate ||
                c.run == boardvue::chxtool::run_html)) {
      args.partial = true;
    } else if (w == "--as" && c.takes_as) {
      if (!has_value || words[i + 1].empty()) return usage_error(c.name, "--as needs a stem");
      args.stem = words[++i];
    } else if (w == "--from" && c.takes_list) {
      if (!has_value) return usage_error(c.name, "--from needs a list of names");
      given.push_back({true, words[++i]});
    } else if ((w == "-0" || w == "--null") && c.takes_list) {
      nul = true;
    } else if (w == "--json" && c.run == boardvue::chxtool::run_list) {
      args.json = true;
    } else if (const Number* n = number_option(c, w)) {
      if (!has_value) return usage_error(c.name, w + " needs a number");
      if (const std::string wrong = read_number(*n, words[++i], args); !wrong.empty()) {
        return usage_error(c.name, wrong);
      }
    } else {
      return usage_error(c.name, "unknown option " + w);
    }
  }
  for (Given& g : given) {
    if (!g.list) {
      args.files.push_back(std::move(g.name));
    } else if (const std::string why = read_names(g.name, nul, args.files); !why.empty()) {
      const std::string list = g.name == "-" ? "on standard input" : g.name;
      boardvue::chxtool::err_line(std::string("chxtool ") + c.name + ": cannot read the list " +
                                  list + ": " + why);
      return finish(boardvue::chxtool::exit_failed);
    }
  }
  return finish(c.run(args));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) return say(stderr, overview, boardvue::chxtool::exit_usage);
  const std::string& first = words.front();
  if (first == "--help" || first == "-h" || first == "help") {
    const std::string topic = words.size() > 1 ? words[1] : "";
    for (const Command& c : commands) {
      if (topic == c.name) return say(stdout, c.help, boardvue::chxtool::exit_ok);
    }
    return say(stdout, overview,
               topic.empty() ? boardvue::chxtool::exit_ok : boardvue::chxtool::exit_usage);
  }
  if (first == "--version") {
    return say(stdout, std::string("chxtool ") + BOARDVUE_VERSION + "\n",
               boardvue::chxtool::exit_ok);
  }
  for (const Command& c : commands) {
    if (first == c.name) return run(c, std::vector<std::string>(words.begin() + 1, words.end()));
  }
  return say(stderr, "chxtool: unknown command " + first + " (see chxtool --help)\n",
             boardvue::chxtool::exit_usage);
}
