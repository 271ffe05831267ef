// chxtool's --help pages against its man page: every option a page explains is in the man
// page, taking an argument there too, and every option of the man page is on a page.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chxtool/tool.h"
#include "support/harness.h"

namespace boardvue::chxtool::testing {
namespace {

// Reduces chxtool's help output and its man page source to the same shape, options by name with an
// argument flag plus sets of synopsis options, and compares the two. read_man_page parses the man
// source, while read_help parses the text that help_of gets by running the tool. Both send their
// option lists through add_tag, so one set of rules decides on either side what takes an argument.
// The tests share no mutable state: each parses its inputs afresh.
bool is_option(const std::string& word) {
  if (word.size() < 2 || word[0] != '-' || word == "--") return false;
  // The index of the first character that is no dash is the number of leading dashes: 1 for -o, 2
  // for --null. Three or more are refused, and so are capitals or a trailing comma, which callers
  // must strip first.
  const std::size_t name = word.find_first_not_of('-');
  return name != std::string::npos && name <= 2 &&
         word.find_first_not_of("-abcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos;
}

// The words of a line, split at blanks and at the synopsis's [ ] and |.
std::vector<std::string> words_of(const std::string& line) {
  std::string spaced = line;
  for (char& c : spaced) {
    // Blanks in place of the brackets and bars let "[-0|--null]" come apart as -0 and --null;
    // is_option would refuse a word with a bracket still on it.
    if (c == '[' || c == ']' || c == '|') c = ' ';
  }
  std::istringstream in(spaced);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A man page line as it reads: no macro, font change or quote, \- as -.
std::string plain(std::string line) {
  // The blank after the macro stays, which words_of ignores. A macro with no blank after it, such
  // as .br, leaves an empty line.
  if (!line.empty() && line[0] == '.') line.erase(0, std::min(line.find(' '), line.size()));
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line.compare(i, 2, "\\f") == 0 && i + 2 < line.size()) {
      // Together with the loop's own step this passes three characters, as in \fB.
      i += 2;
    } else if (line.compare(i, 2, "\\-") == 0) {
      out += '-';
      ++i;
    } else if (line[i] != '"') {
      out += line[i];
    }
  }
  return out;
}

// Options by name: whether each takes an argument.
using Options = std::map<std::string, bool>;

struct ManPage {
  std::map<std::string, std::set<std::string>> synopsis;  // command ("" for chxtool alone)
  Options options;                                        // the OPTIONS section's tags
};

// An option list's names and arguments: "-o DIR", "-0, --null", "--delay MS, --scale K".
void add_tag(const std::string& tag, Options& options) {
  std::vector<std::string> words = words_of(tag);
  for (std::string& w : words) {
    while (!w.empty() && w.back() == ',') w.pop_back();
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!is_option(words[i])) continue;
    // An option takes an argument when the next word is not itself an option. In "-o DIR" -o gets
    // true; in "-0, --null" both get false. For "-x, --xx FILE" only --xx would get true, so both
    // sides must write such a list alike.
    const bool argument = i + 1 < words.size() && !words[i + 1].empty() && !is_option(words[i + 1]);
    options[words[i]] = argument;
  }
}

ManPage read_man_page() {
  ManPage man;
  std::istringstream in(boardvue::testing::read_file(CHXTOOL_MAN_PAGE));
  std::string section, command;
  bool tag_next = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(".SH ")) {
      section = line.substr(4);
    } else if (section == "SYNOPSIS" && line.starts_with(".B chxtool")) {
      const std::vector<std::string> w = words_of(plain(line));
      command = w.size() > 1 ? w[1] : "";
      // Indexing alone creates the entry, so a command without options still counts as named in
      // the man page.
      man.synopsis[command];
    } else if (section == "SYNOPSIS" && line != ".br") {
      for (const std::string& w : words_of(plain(line))) {
        if (is_option(w)) man.synopsis[command].insert(w);
      }
    } else if (section == "OPTIONS" && line == ".TP") {
      tag_next = true;
      // Skips the reset at the end of the loop, so that the flag lasts for exactly the line after
      // .TP, which holds the tag.
      continue;
    } else if (tag_next) {
      add_tag(plain(line), man.options);
    }
    tag_next = false;
  }
  return man;
}

// The lines of a page's section, up to the next heading.
std::vector<std::string> section_of(const std::string& page, const std::string& heading) {
  std::istringstream in(page);
  std::vector<std::string> lines;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    // A line that starts in the first column is a heading and opens or closes the section; blank
    // lines do neither and are kept when inside.
    if (!line.empty() && line[0] != ' ') {
      inside = line == heading;
    } else if (inside) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The flat options serve lookups by name, while spellings keeps the names of one option together,
// since a synopsis need show only one of them.
struct HelpPage {
  Options options;
  std::vector<std::set<std::string>> spellings;  // the names of each option: {-0, --null}
  std::set<std::string> synopsis;
};

// A page's OPTIONS: "    -o DIR     the help", "    -0, --null   the help".
HelpPage read_help(const std::string& page) {
  HelpPage help;
  for (const std::string& line : section_of(page, "OPTIONS")) {
    // Exactly four blanks and a dash mark an option's own line; help text continued at a deeper
    // indent is passed over.
    if (!line.starts_with("    -")) continue;
    // The label ends at the first double blank. In "    -o DIR     the help" that is at 10, so 6
    // characters from 4 give "-o DIR". With no double blank the rest of the line is taken.
    const std::string label = line.substr(4, line.find("  ", 4) - 4);
    add_tag(label, help.options);
    std::set<std::string> names;
    for (const std::string& w : words_of(label)) {
      if (is_option(w.back() == ',' ? w.substr(0, w.size() - 1) : w)) {
        names.insert(w.back() == ',' ? w.substr(0, w.size() - 1) : w);
      }
    }
    help.spellings.push_back(names);
  }
  for (const std::string& line : section_of(page, "SYNOPSIS")) {
    for (const std::string& w : words_of(line)) {
      if (is_option(w)) help.synopsis.insert(w);
    }
  }
  return help;
}

std::string help_of(const std::string& command) {
  ScratchDir dir;
  const auto r = chxtool({command, "--help"}, dir.path());
  // An ASSERT cannot be used in a function that returns a value, so a failed run is noted and its
  // output still goes to the caller.
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// Every command takes --help, written once in the synopsis as chxtool COMMAND --help.
const std::set<std::string> everyones = {"--help", "-h"};

TEST(HelpAndManPage, NameTheSameCommands) {
  const ManPage man = read_man_page();
  std::set<std::string> in_man;
  for (const auto& [command, options] : man.synopsis) {
    if (!command.empty() && command != "COMMAND") in_man.insert(command);
  }
  ScratchDir dir;
  std::set<std::string> in_help;
  for (const std::string& line : section_of(chxtool({"--help"}, dir.path()).out, "SYNOPSIS")) {
    const std::vector<std::string> w = words_of(line);
    if (w.size() > 1 && w[0] == "chxtool" && w[1] != "COMMAND") in_help.insert(w[1]);
  }
  // Two empty sets would compare equal, so a parser that found nothing must fail here.
  ASSERT_FALSE(in_man.empty());
  EXPECT_EQ(in_man, in_help);
  // Stops the test before at(""), which throws when the key is absent.
  ASSERT_TRUE(man.synopsis.contains(""));
  EXPECT_TRUE(man.synopsis.at("").contains("--help"));
  for (const std::string& name : everyones) EXPECT_TRUE(man.options.contains(name)) << name;
}

// The options chxtool --help's synopsis gives each command, over all its lines.
std::map<std::string, std::set<std::string>> overview_synopsis() {
  ScratchDir dir;
  std::map<std::string, std::set<std::string>> by_command;
  std::string command;
  for (const std::string& line : section_of(chxtool({"--help"}, dir.path()).out, "SYNOPSIS")) {
    const std::vector<std::string> w = words_of(line);
    // A line that does not begin with chxtool continues the synopsis of the command before it, so
    // its options go to that command.
    if (w.size() > 1 && w[0] == "chxtool") command = w[1];
    for (const std::string& word : w) {
      if (is_option(word)) by_command[command].insert(word);
    }
  }
  by_command.erase("COMMAND");
  return by_command;
}

TEST(HelpAndManPage, TheOverviewGivesEachCommandTheOptionsOfItsOwnPage) {
  const auto overview = overview_synopsis();
  ASSERT_FALSE(overview.empty());
  for (const auto& [command, options] : overview) {
    // The sets must be equal, so both synopses have to choose the same spelling: -0 in one and
    // --null in the other fails.
    EXPECT_EQ(options, read_help(help_of(command)).synopsis) << command;
  }
}

TEST(HelpAndManPage, EveryOptionOfAPageIsInTheManPageAndTheOtherWayRound) {
  const ManPage man = read_man_page();
  ASSERT_FALSE(man.options.empty());
  // Starting with these names lets the man page list --help and -h although no command's page need
  // explain them.
  std::set<std::string> on_pages = everyones;
  for (const auto& [command, synopsis] : man.synopsis) {
    if (command.empty()) continue;
    SCOPED_TRACE("chxtool " + command);
    const HelpPage help = read_help(help_of(command));
    ASSERT_FALSE(help.options.empty());
    for (const auto& [name, argument] : help.options) {
      on_pages.insert(name);
      // This guards at() below, which would throw; it also ends the whole test, leaving later
      // commands unchecked.
      ASSERT_TRUE(man.options.contains(name)) << name << " is not among the man page's options";
      EXPECT_EQ(man.options.at(name), argument) << name << ": an argument on one side only";
    }
    // The synopsis names one spelling of each.
    for (const std::set<std::string>& names : help.spellings) {
      bool shown = false;
      // One name is enough: {-0, --null} passes when the synopsis has just -0.
      for (const std::string& name : names) shown = shown || synopsis.contains(name);
      EXPECT_TRUE(shown) << *names.begin() << " is not in the man page's synopsis";
    }
    for (const std::string& name : synopsis) {
      EXPECT_TRUE(help.options.contains(name)) << name << " of the man page is not on the page";
    }
  }
  // Runs after the loop because an option may belong to any one command; only the names gathered
  // from all the pages can show that it is on none.
  for (const auto& [name, argument] : man.options) {
    EXPECT_TRUE(on_pages.contains(name)) << name << " of the man page is on no page";
  }
}

TEST(HelpAndManPage, APagesSynopsisShowsTheOptionsItExplains) {
  const ManPage man = read_man_page();
  // The man page only supplies the list of commands here; each help page is then checked against
  // itself.
  for (const auto& [command, synopsis] : man.synopsis) {
    if (command.empty()) continue;
    SCOPED_TRACE("chxtool " + command);
    const HelpPage help = read_help(help_of(command));
    for (const std::set<std::string>& names : help.spellings) {
      bool shown = false;
      for (const std::string& name : names) shown = shown || help.synopsis.contains(name);
      EXPECT_TRUE(shown) << *names.begin() << " is not in the page's synopsis";
    }
    for (const std::string& name : help.synopsis) {
      EXPECT_TRUE(help.options.contains(name)) << name << " is in the synopsis only";
    }
  }
}

}  // namespace
}  // namespace boardvue::chxtool::testing
