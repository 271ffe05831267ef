/*
 * Prints the names matching find_pattern in the current directory, five to a row, pausing for a
 * key between pages. Names collect in the shared name_cells, which write_row prints and
 * blank_cells then refills with spaces, so a short last row shows no leftovers.
 */
#include "control/listing.h"

#include <cstdio>

#include "display/gfx.h"
#include "platform/console.h"
#include "platform/dirsearch.h"

namespace boardvue {

// The menu takes the last four characters as its default extension (5 - 4 = 1, which leaves
// ".chx"), so a new pattern must still end in a dot and three letters.
const char find_pattern[] = "*.chx";

namespace {

constexpr int cells_per_row = 5;
constexpr int rows_per_page = 22;

// DOS names fit in 12 characters; a Linux name may take up to 255 and is shown whole.
char name_cells[cells_per_row][256];

void blank_cells() {
  for (auto& cell : name_cells) std::snprintf(cell, sizeof cell, "%s", "            ");
}

void write_row() {
  platform::console_printf(" %14s %14s %14s %14s %14s \n", name_cells[0], name_cells[1],
                           name_cells[2], name_cells[3], name_cells[4]);
}

}  // namespace

void list_game_files() {
  gfx_clear_screen();
  blank_cells();
  platform::DirSearch search;
  if (!search.first(find_pattern)) {
    platform::console_write(".. Unable to find any files with the suffix '.CHX' ..\n");
    platform::console_write("... Please press ENTER key to continue ...\n");
    platform::read_key();
    return;
  }
  platform::console_printf(
      "%s \n", "--> LISTING ALL FILES SUFFIXED WITH '.CHX' IN THE CURRENT DIRECTORY <--");
  platform::console_printf(
      "%s \n", "-----------------------------------------------------------------------");
  std::snprintf(name_cells[0], sizeof name_cells[0], "%s", search.name().c_str());
  int column = 1;
  int rows = 0;
  while (search.next()) {
    if (column == cells_per_row) {
      // A full row waits until another name arrives, so the final write_row never prints an empty
      // one. The 111th name makes rows 22: after 21 rows the page pauses, and row 22 opens the
      // next page uncounted, so later pages hold 22 rows.
      ++rows;
      if (rows == rows_per_page) {
        platform::console_write("\n.... Press ENTER to view more filenames ....\n");
        platform::read_key();
        gfx_clear_screen();
        rows = 0;
      }
      write_row();
      blank_cells();
      column = 0;
    }
    std::snprintf(name_cells[column], sizeof name_cells[column], "%s", search.name().c_str());
    ++column;
  }
  // The row being collected is written last and never counted.
  write_row();
}

}  // namespace boardvue
