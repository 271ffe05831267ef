#include "control/main_menu.h"

#include <cstdio>
#include <cstring>

#include "control/about.h"
#include "control/chooser.h"
#include "control/game_state.h"
#include "control/listing.h"
#include "control/text_files.h"
#include "gamefile/loader.h"
#include "platform/console.h"

namespace boardvue {

char input_line[90];

namespace {

constexpr int max_name_length = 40;
constexpr int about_page = -1;

// The one-letter commands that show a page and then wait for a key.
struct PageCommand {
  char letter;
  char other_case;
  int page;  // a row of support_files, or about_page
};

constexpr PageCommand page_commands[] = {
    {'v', 'V', about_page}, {'h', 'H', help_file},  {'p', 'P', purpose_file},
    {'e', 'E', error_file}, {'r', 'R', rules_file}, {'i', 'I', index_file},
    {'$', '$', setup_file},
};

// True when the typed letter names a page, which has then been shown.
bool show_page_command() {
  for (const PageCommand& command : page_commands) {
    if (input_line[0] != command.letter && input_line[0] != command.other_case) continue;
    if (command.page == about_page) {
      show_about();
    } else {
      show_text_file(support_files[command.page]);
    }
    return true;
  }
  return false;
}

// The name stops at a blank, a control character or a byte of 128 or more; the default
// extension goes on only when no dot was copied, so "..\game" keeps its form.
void take_file_name() {
  int length = 0;
  bool has_dot = false;
  while (length < max_name_length) {
    const unsigned char c = static_cast<unsigned char>(input_line[length]);
    if (c <= 32 || c >= 128) break;
    if (c == '.') has_dot = true;
    game_file_name[length] = static_cast<char>(c);
    ++length;
  }
  game_file_name[length] = '\0';
  if (!has_dot) {
    const char* extension = find_pattern + std::strlen(find_pattern) - 4;
    std::snprintf(game_file_name + length, sizeof game_file_name - length, "%s", extension);
  }
  load_name = game_file_name;
}

void read_input_line() {
  platform::read_line(input_line, sizeof input_line);
}

}  // namespace

void main_menu() {
  reset_game_state();
  for (;;) {
    show_text_file(support_files[menu_file]);
    read_input_line();
    if (input_line[0] == '\0') {
      load_name = name_to_load_again();
      return;
    }
    if (input_line[1] == '\0') {
      const char typed = input_line[0];
      if (typed == 'q' || typed == 'Q') platform::exit_program(0);
      if (show_page_command()) {
        platform::read_key();
        continue;
      }
      if (typed == '?') {
        list_game_files();
        platform::console_write("\n Type name of 'Chess-moves' file to be used:\n");
        read_input_line();
        if (input_line[0] == '\0') continue;
      }
    }
    take_file_name();
    return;
  }
}

}  // namespace boardvue
