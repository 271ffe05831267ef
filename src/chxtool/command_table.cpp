/*
 * Describes chxtool's command line as constant data: for each command the text of its help page,
 * the options it accepts and the function that runs it. The same option entries are used to print
 * a page and to recognise an option word, so an option that a page lists under OPTIONS is also one
 * that is found. A command's page is put together on request from its opening text, its options
 * laid out in two columns and its exit status, while the general page is one fixed string. Nothing
 * here changes at run time, so the functions can be called in any order.
 */
#include "chxtool/command_table.h"

#include <algorithm>

namespace boardvue::chxtool {

namespace {

// Each command's page: what stands before its options, the options, and its exit status.

// import
constexpr char import_about[] =
    "NAME\n"
    "    chxtool import - turn the games of a PGN file into .chx game files\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool import GAMES.pgn [-o DIR] [--force] [--partial] [--as STEM]\n"
    "                   [--dry-run]\n"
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
    "    stops, and not written unless --partial is given.\n";

// An entry holds the option's names, the name of its argument, the kind of setting it makes and
// its help. The line breaks in the help are placed by hand, and help_page keeps them and adds only
// the indent. The widest labels here (--partial, --as STEM, --dry-run) have nine characters, which
// with two blanks after them just fill this command's column of 11.
constexpr Option import_options[] = {
    {"-o", "DIR", Sets::out,
     "write the game files into DIR (made when missing); default: the\n"
     "current directory"},
    {"--force", "", Sets::force, "replace a game file that holds the game already"},
    {"--partial", "", Sets::partial,
     "write a game the format cannot hold up to the move it cannot,\n"
     "ending in a comment that says where and why it stops"},
    {"--as", "STEM", Sets::stem,
     "name the game files after STEM instead of GAMES.pgn: letters,\n"
     "digits, _ and -, at most 7, cut as the numbers need"},
    {"--dry-run", "", Sets::dry_run,
     "read, compose and replay every game as import does, and write\n"
     "nothing: NAME: N half-moves for each game that would be written\n"
     "under its own name (DIR is not looked into)"},
};
// Brings its own indent and its last newline, because help_page appends it as it stands under the
// EXIT STATUS heading. A game already there counts as a success, so running the same import twice
// does not turn the status into a failure.
constexpr char import_exit[] =
    "    0 when every game was written or already there, 1 when any was refused, 2\n"
    "    for bad usage.\n";

// export
constexpr char export_about[] =
    "NAME\n"
    "    chxtool export - write game files as PGN\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool export FILES.chx... [-o DIR] [--force] [--from LIST] [-0] [-j N]\n"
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
    "    says why, and the result *.\n";

// Sets::list on --from is what makes takes_lists true for this command. The labels "--from LIST"
// (11 characters) and "-0, --null" (10) are too wide for column 11, so their first help line
// starts at 13 while the lines after it stay at 11. The two spellings -0 and --null share one
// entry, and find_option gives the same option for either.
constexpr Option export_options[] = {
    {"-o", "DIR", Sets::out,
     "write NAME.pgn into DIR for each NAME.chx; default: all games to\n"
     "standard output"},
    {"--force", "", Sets::force, "replace PGN files that exist in DIR"},
    {"--from", "LIST", Sets::list,
     "the names of the game files, one a line, read from LIST; - as\n"
     "LIST or as a file reads them from standard input (for more names\n"
     "than a command line holds); LIST may be compressed as PGN may;\n"
     "a NUL byte in it is an error"},
    {"-0, --null", "", Sets::null,
     "the names in the lists are separated by NUL bytes (find -print0),\n"
     "not lines"},
    {"-j", "N", Sets::number,
     "replay in N worker processes (default: one for each core the\n"
     "process may use); the output is the same, in the same order;\n"
     "with -o, one process takes the files in turn"},
};
// The word that counts is "whole": a game whose replay stops still yields PGN with the moves
// before that point, and yet makes the status 1.
constexpr char export_exit[] =
    "    0 when every game was written whole, 1 when any was not, 2 for bad usage.\n";

// check
constexpr char check_about[] =
    "NAME\n"
    "    chxtool check - replay game files and report what fails\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool check FILES.chx... [--from LIST] [-0] [-j N]\n"
    "\n"
    "DESCRIPTION\n"
    "    Replays each game file to its end as the replay screen does and prints one line\n"
    "    per file:\n"
    "        NAME: ok, N half-moves\n"
    "        NAME:LINE: error CODE: meaning\n"
    "    Before it, one warning for every move that the replay plays although chess does\n"
    "    not allow it (a pinned piece moved, a king left in check, a castling through\n"
    "    check, and the like):\n"
    "        NAME:LINE: warning: White's Ne2-g3 is not legal: a pinned piece moved\n";

// The same names and kinds as export has for its lists and workers, so both commands are called
// alike. When -j is left out, or jobs is not above 0 for another reason, run_check uses the number
// of available cores.
constexpr Option check_options[] = {
    {"--from", "LIST", Sets::list,
     "the names of the game files, one a line, read from LIST; - as\n"
     "LIST or as a file reads them from standard input"},
    {"-0, --null", "", Sets::null, "the names in the lists are separated by NUL bytes, not lines"},
    {"-j", "N", Sets::number,
     "replay in N worker processes (default: one for each core the\n"
     "process may use); the output is the same, in the same order"},
};
// Warnings leave the status alone because report in check.cpp prints them and still returns true
// when the replay reaches its end. A game with a pinned piece moved can therefore be ok, while a
// file that cannot be read counts as failed.
constexpr char check_exit[] =
    "    0 when every game replays to its end (warnings or not), 1 when any fails, 2 for\n"
    "    bad usage.\n";

// render
constexpr char render_about[] =
    "NAME\n"
    "    chxtool render - draw the replay screen of a game as a PNG\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool render FILE.chx [--ply N] -o OUT.png [--force]\n"
    "\n"
    "DESCRIPTION\n"
    "    Replays FILE.chx for N half-moves (default: all of them) and writes the replay\n"
    "    screen as the 640x480 16-colour PNG that boardvue's headless display writes. A\n"
    "    game that fails before is drawn at its failure, error mark included.\n";

// Sets::out says only that the value is where the output goes: here it is a file, for import a
// folder. For --ply, 0 is a real request, the start position, so it has to be kept apart from the
// option being left out, which plays all half-moves.
constexpr Option render_options[] = {
    {"--ply", "N", Sets::number, "the number of half-moves to play; 0 shows the start"},
    {"-o", "OUT", Sets::out,
     "the PNG file to write (- for standard output; a device, FIFO or\n"
     "socket is written into); a file that exists is kept unless --force"},
    {"--force", "", Sets::force, "replace OUT"},
};
// Asking for too much is a failure: --ply 60 on a game of 50 half-moves gives 1, while leaving
// --ply out asks for just what the game has.
constexpr char render_exit[] =
    "    0 when the screen was written after N half-moves, 1 when the game fails or\n"
    "    has fewer half-moves, 2 for bad usage.\n";

// list
constexpr char list_about[] =
    "NAME\n"
    "    chxtool list - one line per game file or PGN game\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool list FILES.chx...|DIR|GAMES.pgn [--json] [-j N]\n"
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
    "    holds the five fields separated by tabs, without a heading.\n";

// There is no entry of kind Sets::list, so takes_lists is false for this command. Both labels are
// short (6 and 4 characters), so all the help lines start in the same place, 15 characters from
// the edge: 4 of indent and 11 of column.
constexpr Option list_options[] = {
    {"--json", "", Sets::json,
     "one JSON object per line: \"file\" (the game file or the PGN\n"
     "file), \"game\" (a PGN game's number), \"title\", \"half_moves\",\n"
     "\"setup\" and \"ok\" (true or false); for a game file that stops,\n"
     "\"error\" (the code) and \"line\"; for a PGN game that cannot be\n"
     "written or a file that cannot be read, \"reason\""},
    {"-j", "N", Sets::number,
     "replay in N worker processes (default: one for each core the\n"
     "process may use); the output is the same, in the same order"},
};
// A PGN game that import could not write is not ok, so the status can be 1 even though the input
// was read to its end without trouble.
constexpr char list_exit[] =
    "    0 when every game is ok, 1 when any is not or an input cannot be read, 2 for\n"
    "    bad usage.\n";

// animate
constexpr char animate_about[] =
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
    "    it (status 1, nothing written).\n";

// Here --from is a step number, while in export and check the same name stands for a list of
// files, so its meaning depends on the command. Five entries share the kind Sets::number, which
// therefore does not tell them apart; their names do. A GIF stores a delay in 16 bits as
// hundredths of a second: 65,535 of them make the limit of 655,350 ms, and the least delay, 20 ms,
// is two of them.
constexpr Option animate_options[] = {
    {"-o", "OUT", Sets::out,
     "the GIF file to write (- for standard output; a device, FIFO or\n"
     "socket is written into); a file that exists is kept unless --force"},
    {"--game", "N", Sets::number,
     "the game of a PGN file to show, 1 to 9,999,999 (default: the\n"
     "first); the PGN may be compressed (GAMES.pgn.gz, .bz2, .xz or\n"
     ".zst)"},
    {"--from", "S", Sets::number, "the first frame: after S steps (default 0, the start)"},
    {"--to", "S", Sets::number, "the last frame: after S steps (default: the end)"},
    {"--delay", "MS", Sets::number,
     "the time between frames, 20 to 655,350 (default 1000); the last\n"
     "is held three, at most 655,350"},
    {"--scale", "K", Sets::number, "each pixel as KxK pixels: 1 (640x480, the default), 2 or 3"},
    {"--force", "", Sets::force, "replace OUT"},
    {"--partial", "", Sets::partial,
     "show a PGN game the format cannot hold up to there, as import\n"
     "--partial writes it (status 1 all the same)"},
};
// A status of 1 does not mean that there is no file. run_animate writes the GIF first and only
// then returns a failure for a replay that stopped or a PGN game shown in part; a refused game
// returns before anything is written.
constexpr char animate_exit[] =
    "    0 when the GIF was written, 1 when the game stops with an error (the GIF is\n"
    "    written all the same), is refused or written in part, or the GIF cannot be, 2\n"
    "    for bad usage.\n";

// html
constexpr char html_about[] =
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
    "    which lists every game file as list does, each name a link to its page.\n";

// The value of -o is a file for one game and a folder for a site, with the same kind for both, so
// the entry alone does not tell which is meant. --game, --scale and --partial have the names and
// kinds they have in animate. The widest labels have 9 characters and would fit a column of 11
// too; the 13 set for this command just leaves more room.
constexpr Option html_options[] = {
    {"-o", "OUT", Sets::out,
     "the HTML file (- for standard output; a device, FIFO or socket is\n"
     "written into), or the folder of the site; files that exist are\n"
     "kept unless --force"},
    {"--game", "N", Sets::number,
     "the game of a PGN file to show, 1 to 9,999,999 (default: the\n"
     "first); the PGN may be compressed (GAMES.pgn.gz, .bz2, .xz or\n"
     ".zst)"},
    {"--scale", "K", Sets::number,
     "the screen shown with each pixel as KxK pixels: 1 (the default),\n"
     "2 or 3"},
    {"--force", "", Sets::force, "replace files that exist"},
    {"--partial", "", Sets::partial,
     "show a PGN game the format cannot hold up to there, as import\n"
     "--partial writes it (status 1 all the same)"},
};
// As with animate, 1 can come with a page that was written: one that ends on the error mark is
// there to be opened, but its game still counts as a failure.
constexpr char html_exit[] =
    "    0 when every page was written, 1 when a game stops with an error (its page is\n"
    "    written all the same), is refused or written in part, or a page cannot be, 2\n"
    "    for bad usage.\n";

// The order is that of the synopsis in `overview`. That text and the synopsis in each page are
// typed by hand, so a new command or option must be added there as well as here. help_column
// should be at least two more than the widest label, or the first help line of that option falls
// out of line: animate's "--delay MS" has 10 characters and needs 12, and the column is 13.
constexpr Command commands[] = {
    {.name = "import",
     .about = import_about,
     .options = import_options,
     .help_column = 11,
     .exit_status = import_exit,
     .run = run_import},
    {.name = "export",
     .about = export_about,
     .options = export_options,
     .help_column = 11,
     .exit_status = export_exit,
     .run = run_export},
    {.name = "check",
     .about = check_about,
     .options = check_options,
     .help_column = 11,
     .exit_status = check_exit,
     .run = run_check},
    {.name = "render",
     .about = render_about,
     .options = render_options,
     .help_column = 11,
     .exit_status = render_exit,
     .run = run_render},
    {.name = "list",
     .about = list_about,
     .options = list_options,
     .help_column = 11,
     .exit_status = list_exit,
     .run = run_list},
    {.name = "animate",
     .about = animate_about,
     .options = animate_options,
     .help_column = 13,
     .exit_status = animate_exit,
     .run = run_animate},
    {.name = "html",
     .about = html_about,
     .options = html_options,
     .help_column = 13,
     .exit_status = html_exit,
     .run = run_html},
};

// The option's first line: its names and argument, then its help at `column`.
std::string option_label(const Option& option, int column) {
  // With column 11, "--force" has 7 characters and is padded to 11. "--from LIST" has 11, and 11 +
  // 2 is more than 11, so `at` moves on to 13 and the label is padded to that.
  std::string label = option.names;
  // The argument's first character is read to see whether there is one, so an option without an
  // argument needs an empty string here and not a null pointer.
  if (*option.argument) label = label + " " + option.argument;
  // Kept: a label too wide for the column moves its first line on by two, as the pages
  // always had it.
  std::size_t at = column;
  while (label.size() + 2 > at) at += 2;
  // This pads and does not cut, since the loop has left `at` at least two past the end of the
  // label. Those two blanks keep the label apart from its help.
  label.resize(at, ' ');
  return label;
}

}  // namespace

// Written out in full and not built from the table, so a changed synopsis in a command's page has
// to be changed here too. It stands outside the unnamed namespace, while the command pages are
// reached through command_table().
const char overview[] =
    "NAME\n"
    "    chxtool - carry chess games between .chx game files and PGN\n"
    "\n"
    "SYNOPSIS\n"
    "    chxtool import GAMES.pgn [-o DIR] [--force] [--partial] [--as STEM]\n"
    "                   [--dry-run]\n"
    "    chxtool export FILES.chx... [-o DIR] [--force] [--from LIST] [-0] [-j N]\n"
    "    chxtool check FILES.chx... [--from LIST] [-0] [-j N]\n"
    "    chxtool render FILE.chx [--ply N] -o OUT.png [--force]\n"
    "    chxtool list FILES.chx...|DIR|GAMES.pgn [--json] [-j N]\n"
    "    chxtool animate GAME.chx|GAMES.pgn -o OUT.gif [--game N] [--from S] [--to S]\n"
    "                    [--delay MS] [--scale 1|2|3] [--force] [--partial]\n"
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

// Gives a view of the static array and copies nothing, so the entries stay valid until the program
// ends and a pointer to one may be kept.
std::span<const Command> command_table() {
  return commands;
}

// Builds the page from top to bottom in one string. Each opening text ends with a newline, so the
// one put before OPTIONS makes the blank line between the sections; the last help line does the
// same for EXIT STATUS.
std::string help_page(const Command& command) {
  std::string page = command.about;
  page += "\nOPTIONS\n";
  const std::string indent(4, ' ');
  for (const Option& option : command.options) {
    std::string_view lines = option.help;
    // No newline follows the label, as the first help line goes beside it. The loop below writes
    // the newline along with that line, so every option needs some help text: with none, the next
    // option would run on in the same line.
    page += indent + option_label(option, command.help_column);
    for (bool first = true; !lines.empty(); first = false) {
      // The last line of a help text has no newline, so find gives npos there, and min turns that
      // into the length of what is left.
      const std::size_t end = std::min(lines.find('\n'), lines.size());
      // Later lines are indented by the command's column and not by the label's own width. Under a
      // label that was too wide they therefore start further left than the first line: at 4 + 11 =
      // 15 and not 4 + 13 = 17 for "--from LIST".
      if (!first) page += indent + std::string(command.help_column, ' ');
      page.append(lines.substr(0, end)) += '\n';
      // After the last line `end` is the whole size, and end + 1 would remove more than the view
      // holds, which remove_prefix does not allow. The limit leaves an empty view instead, and
      // that ends the loop.
      lines.remove_prefix(std::min(end + 1, lines.size()));
    }
  }
  page += "\nEXIT STATUS\n";
  return page + command.exit_status;
}

// Compares whole names, so a shortened "--forc" or a joined "--from=LIST" finds nothing. The
// result points at the table's own entry, and is null when this command lacks the option, even if
// another command has it.
const Option* find_option(const Command& command, std::string_view word) {
  for (const Option& option : command.options) {
    // "-0, --null": each name separately.
    for (std::string_view names = option.names; !names.empty();) {
      // For "-0, --null" the first pass finds the separator at 2 and compares "-0". Dropping 2 + 2
      // characters leaves "--null", where no separator is found and min takes all 6. The separator
      // must be a comma and one blank, or the names would be compared as one.
      const std::size_t end = std::min(names.find(", "), names.size());
      if (names.substr(0, end) == word) return &option;
      names.remove_prefix(std::min(end + 2, names.size()));
    }
  }
  return nullptr;
}

// Goes by the kind of the option and not by its name, because animate also has a --from, which
// takes a number. With the tables above it is true for export and check.
bool takes_lists(const Command& command) {
  return std::ranges::any_of(command.options,
                             [](const Option& option) { return option.sets == Sets::list; });
}

}  // namespace boardvue::chxtool
