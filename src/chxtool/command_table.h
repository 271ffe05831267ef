// chxtool's commands, each with the options it takes and its help page: the one place an
// option is defined, so that the parser and --help cannot disagree.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "chxtool/commands.h"

namespace boardvue::chxtool {

// What an option gives the command's Arguments.
enum class Sets {
  out,      // -o VALUE
  force,    // --force
  partial,  // --partial
  dry_run,  // --dry-run
  stem,     // --as STEM
  list,     // --from LIST: more names to read
  null,     // -0: the lists' names end in NUL
  json,     // --json
  number,   // a number in its range (see the parser's table)
};

struct Option {
  const char* names;     // as the page shows them: "--force", "-0, --null"
  const char* argument;  // as the page names it; "" for a switch
  Sets sets;
  const char* help;  // its lines on the page, '\n' between them
};

struct Command {
  const char* name;
  const char* about;  // the page's NAME, SYNOPSIS and DESCRIPTION
  std::span<const Option> options;
  int help_column;          // where the options' help begins, past the page's indent
  const char* exit_status;  // the page's last section
  int (*run)(const Arguments&);
};

// The page that `chxtool` alone and `chxtool --help` show.
extern const char overview[];

std::span<const Command> command_table();

// The page of `chxtool COMMAND --help`.
std::string help_page(const Command& command);

// The option of `command` that `word` names, or none.
const Option* find_option(const Command& command, std::string_view word);

// Whether `command` reads lists of names (--from LIST).
bool takes_lists(const Command& command);

}  // namespace boardvue::chxtool
