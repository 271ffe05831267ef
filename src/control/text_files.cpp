#include "control/text_files.h"

#include <algorithm>
#include <cstddef>

#include "control/main_menu.h"
#include "display/gfx.h"
#include "platform/console.h"
#include "platform/data_folders.h"
#include "platform/files.h"

namespace boardvue {

const SupportFile support_files[7] = {
    {"boardvue.ini", 79, Paging::none, "Can't find file BOARDVUE.INI\n"},
    {"boardvue.hlp", 79, Paging::none, "Can't find file BOARDVUE.HLP\n"},
    {"boardvue.pur", 79, Paging::none, "Can't find file BOARDVUE.PUR\n"},
    {"boardvue.rul", 79, Paging::none, "Can't find file BOARDVUE.RUL\n"},
    {"boardvue.$$$", 79, Paging::none, "Can't find file BOARDVUE.$$$\n"},
    {"boardvue.idx", 84, Paging::index_rule, "Can't find file BOARDVUE.IDX\n"},
    {"boardvue.err", 84, Paging::error_list_rule, "Can't find file BOARDVUE.ERR\n"},
};

namespace {

// Pieces counted on the page so far, for the paging rules.
int page_pieces = 0;

// The first page of the index holds 21 pieces, every later one 22.
void page_index() {
  if (page_pieces == 21) {
    platform::console_write("\n.... Press ENTER to see more files ....\n");
    platform::read_key();
    gfx_clear_screen();
    page_pieces = 0;
  } else {
    ++page_pieces;
  }
}

// The first page of the error list holds 22 pieces, every later one 23.
void page_error_list() {
  ++page_pieces;
  if (page_pieces == 23) {
    platform::console_write("Please press ENTER for more ERROR messages\n");
    platform::read_key();
    page_pieces = 0;
    gfx_clear_screen();
  }
}

}  // namespace

void show_text_file(const SupportFile& file) {
  gfx_clear_screen();
  platform::TextReader reader;
  // The current directory first; an installed program then also tries its data folders.
  if (!platform::open_support_file(reader, file.name)) {
    platform::console_write(file.missing_message);
    platform::console_write("... Please press ENTER to continue ...\n");
    platform::read_key();
    return;
  }
  const std::size_t read_size =
      std::min(static_cast<std::size_t>(file.piece_length) + 1, sizeof input_line);
  page_pieces = 0;
  while (reader.read_line(input_line, read_size)) {
    if (file.paging == Paging::index_rule) page_index();
    if (file.paging == Paging::error_list_rule) page_error_list();
    platform::console_printf("%s", input_line);
  }
  reader.close();
}

}  // namespace boardvue
