/*
 * Clears the screen and prints the program's title, its notices and a prompt for ENTER. It returns
 * without waiting for the key.
 */
#include "control/about.h"

#include "display/gfx.h"
#include "platform/console.h"

namespace boardvue {

namespace {

// BOARDVUE_VERSION must be a string literal, since it is joined to its neighbours when compiled.
const char about_title[] = "BoardVue " BOARDVUE_VERSION " - chess game replay viewer";

const char* const about_notices[5] = {
    "Replays chess games kept in .chx game files, move by move, forward and back.",
    "Licence: GNU General Public License, version 3 or later (GPL-3.0-or-later).",
    "Font: GNU Unifont glyphs, licence GNU GPL version 2 or later (GPL-2.0+).",
    "There is NO WARRANTY, to the extent permitted by law.",
    "Type h at the main menu for the keys of the replay screen.",
};

}  // namespace

void show_about() {
  gfx_clear_screen();
  platform::console_printf("\n\n\n.. This program is: %s\n\n", about_title);
  // Printed through "%s", so a percent sign in a notice stays plain text.
  for (const char* notice : about_notices) platform::console_printf(" %s\n\n", notice);
  platform::console_printf(" %s\n", ".. press ENTER to return to MAIN MENU.");
}

}  // namespace boardvue
