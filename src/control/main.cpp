/*
 * Sorts the command line before the program proper starts. A lone argument may ask for the help or
 * the version, or be refused as an unknown option, and each of these ends here with its own exit
 * status. Everything else, a game's name or any other number of arguments, goes unchanged to
 * run_program.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "control/program.h"
#include "platform/files.h"

namespace {

// The first line is also printed by itself when an option is refused, so it must stay a complete
// usage line ended by a newline.
constexpr char usage[] =
    "Usage: boardvue [GAME-FILE | GAMES.pgn]\n"
    "Replays a chess game kept in a .chx game file, or one of a PGN file's games.\n"
    "\n"
    "With one argument, the game file of that name is replayed first; with none\n"
    "(or more than one) the main menu starts. A name ending in .pgn (or .pgn.gz,\n"
    ".pgn.bz2, .pgn.xz or .pgn.zst, compressed), given here or typed at the menu,\n"
    "opens a page of the file's games to choose from; each is replayed as the game\n"
    "file that 'chxtool import GAMES.pgn' writes for it, which keeps the games as\n"
    "game files of their own. The program finds its game files and support files in\n"
    "the current directory first; installed, it also looks in its data folders\n"
    "(see the man page), where the sample games are, for a name without a folder.\n"
    "\n"
    "Replay keys: d or Down steps forward, u or Up steps back, Ctrl+Home writes\n"
    "the moves played to NAME.chz (for a game chosen at the main menu by a name of\n"
    "up to 7 letters), Alt+1 turns the diagnostics line on and Alt+2..Alt+8 choose\n"
    "what it shows, Ctrl+End switches stop-on-error, Escape returns to the menu.\n"
    "\n"
    "Options:\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "An unknown option is refused with status 2; a file named like one replays.\n"
    "\n"
    "Environment:\n"
    "  BOARDVUE_DATA_DIR  a folder of support files and games, searched before the\n"
    "                     other data folders (XDG_DATA_HOME, XDG_DATA_DIRS, the\n"
    "                     installed one)\n"
    "  BOARDVUE_DISPLAY   window, terminal, headless or text (default: chosen\n"
    "                     from the session: the terminal display draws on the\n"
    "                     terminal with standard output redirected; where neither\n"
    "                     a window nor a terminal that can draw is found, the\n"
    "                     program says why and ends with status 1)\n"
    "  BOARDVUE_SNAPSHOT  PREFIX: the headless display writes PREFIX-NNNN.png and\n"
    "                     PREFIX-NNNN.txt before each key read in graphics mode\n"
    "  BOARDVUE_TERMINAL_GRAPHICS\n"
    "                     glyphs, symbols, sixel or kitty: how the terminal display\n"
    "                     draws the graphics screen (default: kitty, else sixel\n"
    "                     images, as the terminal answers it can show them, else\n"
    "                     glyphs)\n"
    "  BOARDVUE_TERMINAL_SEXTANTS\n"
    "                     1: the symbols include sextants, for a font that has them\n";

// The help or the version, said to standard output: 0, or 1 when it could not be written
// whole (a full disk, say), with a message on standard error.
int say(const char* what, const std::string& text) {
  // A full count from fwrite may only mean that the text reached stdio's buffer. The flush below
  // brings out a failure of the write itself, and it is tried even after a short count, since it
  // stands first in the condition.
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && written && std::ferror(stdout) == 0) return 0;
  std::fprintf(stderr, "boardvue: cannot write the %s to standard output: %s\n", what,
               std::strerror(errno));
  return 1;
}

// An argument that looks like an option and names no file, as the load would find it: a
// mistyped option, not a game.
bool unknown_option(const char* argument) {
  // The name is looked up only when it begins with '-', so an ordinary game name, or an empty
  // argument, is never taken for an option. A lone "-" counts as one unless a file has that name.
  return argument[0] == '-' && !boardvue::platform::resolve_dos_name(argument);
}

}  // namespace

int main(int argc, char** argv) {
  // No game file can sensibly be named this, so these are taken as options; -h only while no
  // game file has that name.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 ||
                    (std::strcmp(argv[1], "-h") == 0 && unknown_option(argv[1])))) {
    return say("help", usage);
  }
  // Unlike -h, this is not checked against the files: --version is answered even where a file has
  // that name.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    return say("version", std::string("boardvue ") + BOARDVUE_VERSION + "\n");
  }
  // Must follow the tests above, since --help, -h and --version begin with '-' too and would be
  // refused here. When a file is named -h, both tests for it fail and it is passed on as a game.
  if (argc == 2 && unknown_option(argv[1])) {
    // The precision given to %.*s is the length up to the first newline, so only the first line of
    // the usage text is shown.
    std::fprintf(stderr, "boardvue: unknown option '%s'\n%.*s\n", argv[1],
                 static_cast<int>(std::strcspn(usage, "\n")), usage);
    return 2;
  }
  // Should this return, main runs off its end, which in C++ means exit status 0.
  boardvue::run_program(argc, argv);
}
