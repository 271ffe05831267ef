// chxtool: carries game archives between .chx game files and PGN, checks and renders them.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chxtool/command_table.h"
#include "chxtool/commands.h"
#include "chxtool/escape.h"
#include "pgn/compressed.h"
#include "pgn/pgn.h"

namespace {

using boardvue::chxtool::Arguments;
using boardvue::chxtool::Command;
using boardvue::chxtool::Option;
using boardvue::chxtool::Sets;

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
    {"-j", &Arguments::jobs, 1, 1024, "1 to 1,024"},
};

// The range of number option `option`.
const Number& number_of(const Option& option) {
  for (const Number& n : numbers) {
    if (std::string_view(option.names) == n.option) return n;
  }
  std::abort();  // a number option the table has no range for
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

// The names in their order, each list standing for its own: read once -0 is known.
struct Given {
  bool list;
  std::string name;
};

struct Parsed {
  Arguments args;
  std::vector<Given> given;
  bool nul = false;
};

// Takes the option at words[i], and its value, moving `i` past it: "", or what is wrong.
std::string take(const Option& o, const std::vector<std::string>& words, std::size_t& i,
                 Parsed& p) {
  const std::string& w = words[i];
  const bool has_value = i + 1 < words.size();
  switch (o.sets) {
    case Sets::out:
      if (!has_value) return w + " needs a value";
      p.args.out = words[++i];
      break;
    case Sets::force:
      p.args.force = true;
      break;
    case Sets::partial:
      p.args.partial = true;
      break;
    case Sets::dry_run:
      p.args.dry_run = true;
      break;
    case Sets::stem:
      if (!has_value || words[i + 1].empty()) return w + " needs a stem";
      p.args.stem = words[++i];
      break;
    case Sets::list:
      if (!has_value) return w + " needs a list of names";
      p.given.push_back({true, words[++i]});
      break;
    case Sets::null:
      p.nul = true;
      break;
    case Sets::json:
      p.args.json = true;
      break;
    case Sets::number:
      if (!has_value) return w + " needs a number";
      return read_number(number_of(o), words[++i], p.args);
  }
  return "";
}

int run(const Command& c, const std::vector<std::string>& words) {
  Parsed p;
  bool options = true;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "-" && options && boardvue::chxtool::takes_lists(c)) {
      p.given.push_back({true, w});
    } else if (!options || w == "-" || w.empty() || w[0] != '-') {
      p.given.push_back({false, w});
    } else if (w == "--") {
      options = false;
    } else if (w == "--help" || w == "-h") {
      return say(stdout, boardvue::chxtool::help_page(c), boardvue::chxtool::exit_ok);
    } else if (const Option* o = boardvue::chxtool::find_option(c, w)) {
      if (const std::string wrong = take(*o, words, i, p); !wrong.empty()) {
        return usage_error(c.name, wrong);
      }
    } else {
      return usage_error(c.name, "unknown option " + w);
    }
  }
  Arguments& args = p.args;
  for (Given& g : p.given) {
    if (!g.list) {
      args.files.push_back(std::move(g.name));
    } else if (const std::string why = read_names(g.name, p.nul, args.files); !why.empty()) {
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
  if (words.empty()) return say(stderr, boardvue::chxtool::overview, boardvue::chxtool::exit_usage);
  const std::string& first = words.front();
  if (first == "--help" || first == "-h" || first == "help") {
    const std::string topic = words.size() > 1 ? words[1] : "";
    for (const Command& c : boardvue::chxtool::command_table()) {
      if (topic == c.name) {
        return say(stdout, boardvue::chxtool::help_page(c), boardvue::chxtool::exit_ok);
      }
    }
    return say(stdout, boardvue::chxtool::overview,
               topic.empty() ? boardvue::chxtool::exit_ok : boardvue::chxtool::exit_usage);
  }
  if (first == "--version") {
    return say(stdout, std::string("chxtool ") + BOARDVUE_VERSION + "\n",
               boardvue::chxtool::exit_ok);
  }
  for (const Command& c : boardvue::chxtool::command_table()) {
    if (first == c.name) return run(c, std::vector<std::string>(words.begin() + 1, words.end()));
  }
  return say(stderr, "chxtool: unknown command " + first + " (see chxtool --help)\n",
             boardvue::chxtool::exit_usage);
}
