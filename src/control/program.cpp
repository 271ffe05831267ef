#include "control/program.h"

#include "display/gfx.h"
#include "platform/console.h"
#include "platform/files.h"

namespace boardvue {

const char* load_name = "";

void enter_graphics() {
  if (gfx_enter_graphics() == 0) {
    platform::console_write("\n\nUnable to Proceed, VGA adapter required w/ color monitor.\n");
    platform::exit_program(0);
  }
}

void leave_graphics() {
  gfx_clear_screen();
  gfx_leave_graphics();
}

void run_program(int argc, char** argv) {
  if (argc == 2) {
    load_name = argv[1];
    platform::TextReader file;
    if (!file.open(load_name)) {
      platform::console_printf("\nCan't find file -> %s\n ", load_name);
      platform::console_write(" <- please press ENTER key for another try.\n");
      platform::read_key();
      platform::exit_program(0);
    }
  }
  enter_graphics();
  gfx_clear_screen();
  platform::read_key();
  leave_graphics();
  platform::exit_program(0);
}

}  // namespace boardvue
