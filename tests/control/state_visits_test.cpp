// Every writable global of the libraries is listed by a state visit, or named below with why
// not: one that no visit lists is one the saved replay (the web page's take-back screens)
// silently leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "control/state.h"
#include "display/state.h"
#include "gamefile/state.h"
#include "position/state.h"
#include "replay/state.h"
#include "support/harness.h"

namespace boardvue::testing {
namespace {

// Writable and none of a game's: each is the process's, a file's own, or set once.
const std::set<std::string> not_visited = {
    // The terminal display: signal flags, the terminal's modes and descriptors.
    "boardvue::platform::terminal::(anonymous namespace)::resized",
    "boardvue::platform::terminal::(anonymous namespace)::in_alternate_screen",
    "boardvue::platform::terminal::(anonymous namespace)::input",
    "boardvue::platform::terminal::(anonymous namespace)::input_error",
    "boardvue::platform::terminal::(anonymous namespace)::modes_saved",
    "boardvue::platform::terminal::(anonymous namespace)::output",
    "boardvue::platform::terminal::(anonymous namespace)::saved_modes",
    "boardvue::platform::terminal::(anonymous namespace)::wake_pipe",
    "boardvue::platform::terminal::install_terminal_guards()::installed",
    "boardvue::platform::(anonymous namespace)::guard_x_errors()::guarded",
    // The window display: the X display's handles and error handler.
    "boardvue::platform::(anonymous namespace)::open_display",
    "boardvue::platform::(anonymous namespace)::xlib_error_handler",
    "boardvue::platform::(anonymous namespace)::failure(char const*)::reason",
    // The platform: the installed display, the exit and the signals held around a write.
    "boardvue::platform::(anonymous namespace)::current()::installed",
    "boardvue::platform::(anonymous namespace)::exit_handler",
    "boardvue::platform::HeadlessDisplay::HeadlessDisplay(boardvue::platform::ByteInput, "
    "boardvue::platform::HeadlessDisplay::Options, std::function<void "
    "(std::basic_string_view<char, std::char_traits<char> >)>)::checked_at_exit",
    "boardvue::platform::(anonymous namespace)::in_graphics",
    "boardvue::platform::(anonymous namespace)::mask_before",
    "boardvue::platform::(anonymous namespace)::termination_held",
    "boardvue::platform::(anonymous namespace)::output_lost",
    "boardvue::platform::(anonymous namespace)::named_only",
    "boardvue::platform::(anonymous namespace)::through_proc_only",
    "boardvue::platform::(anonymous namespace)::descriptor_refused",
    "boardvue::platform::(anonymous namespace)::fill_unique(char*)::state",
    "boardvue::platform::(anonymous namespace)::unnamed_files_usable()::proc",
    // Drawing on or off: a tool's choice, which the saved replay keeps through gfx_drawing().
    "boardvue::gfx_detail::drawing",
    // Outside any replay: the chooser's page, the listing's row, a support page's pieces on
    // the screen, the whole game the pane shows.
    "boardvue::(anonymous namespace)::page_path",
    "boardvue::(anonymous namespace)::page_cut",
    "boardvue::(anonymous namespace)::name_cells",
    "boardvue::(anonymous namespace)::page_pieces",
    "boardvue::wholegame::(anonymous namespace)::shown",
    // chxtool's answers found once, and the standard streams' start.
    "boardvue::chxtool::err_is_terminal()::terminal",
    "boardvue::chxtool::out_is_terminal()::terminal",
    "boardvue::chxtool::(anonymous namespace)::read_file_lines(boardvue::chxtool::ChxLines&, "
    "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&, "
    "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&)::"
    "{lambda(long)#1}::operator()(long) const::none",
    "std::__ioinit",
};

struct Symbol {
  std::string name;
  std::uintptr_t value = 0;
};

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// What the compiler adds for itself: type information, virtual tables, guards of statics,
// the address sanitizer's records.
bool compilers_own(const std::string& name) {
  for (const char* prefix : {"typeinfo for ", "typeinfo name for ", "vtable for ",
                             "guard variable for ", "__asan", "___asan", "__odr_asan"}) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// The objects of `file` that the program may write: in .bss or .data, not in a section that
// is read-only once relocated.
std::vector<Symbol> writable_objects(const std::string& file) {
  const RunResult run =
      run_command({BOARDVUE_NM, "-C", "-f", "sysv", "--defined-only", file}, "", ".");
  EXPECT_EQ(run.status, 0) << file << ": " << run.err;
  std::vector<Symbol> found;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string part; std::getline(parts, part, '|');) fields.push_back(trimmed(part));
    if (fields.size() != 7) continue;
    const std::string& kind = fields[2];
    const std::string& section = fields[6];
    if (kind != "B" && kind != "b" && kind != "D" && kind != "d") continue;
    if (section.rfind(".data.rel.ro", 0) == 0 || compilers_own(fields[0])) continue;
    found.push_back({fields[0], static_cast<std::uintptr_t>(std::stoull(fields[1], nullptr, 16))});
  }
  return found;
}

std::vector<std::string> libraries() {
  std::vector<std::string> all;
  std::istringstream list(BOARDVUE_LIBRARIES);
  for (std::string file; std::getline(list, file, ',');) all.push_back(file);
  return all;
}

using Range = std::pair<std::uintptr_t, std::uintptr_t>;  // first byte, one past the last

// Every variable the state visits list, as the bytes it takes.
std::vector<Range> visited() {
  std::vector<Range> ranges;
  const auto add = [&ranges](const auto& part) {
    const auto at = reinterpret_cast<std::uintptr_t>(&part);
    ranges.emplace_back(at, at + sizeof part);
  };
  visit_position_state(add);
  visit_gamefile_state(add);
  visit_gamefile_tool_state(add);
  visit_gamefile_run_state(add);
  visit_replay_state(add);
  visit_replay_run_state(add);
  visit_display_state(add);
  visit_control_run_state(add);
  std::sort(ranges.begin(), ranges.end());
  return ranges;
}

// Each library's writable objects, found in this test program by name: a variable that no
// visit lists is not linked in, or lies outside every visited variable.
TEST(StateVisitsTest, EveryWritableGlobalIsVisitedOrNamedAsNotVisited) {
  std::multimap<std::string, std::uintptr_t> here;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  for (const Symbol& s : writable_objects(self)) here.emplace(s.name, s.value);
  // Where this program was loaded, from a variable it surely has.
  const auto board_at = here.find("boardvue::board");
  ASSERT_NE(board_at, here.end());
  const std::uintptr_t shift = reinterpret_cast<std::uintptr_t>(&board) - board_at->second;
  const std::vector<Range> ranges = visited();
  const auto is_visited = [&ranges](std::uintptr_t at) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [at](const Range& r) { return r.first <= at && at < r.second; });
  };
  bool board_seen = false;  // the libraries were read, not skipped
  for (const std::string& library : libraries()) {
    for (const Symbol& s : writable_objects(library)) {
      board_seen = board_seen || s.name == "boardvue::board";
      if (not_visited.count(s.name) != 0) continue;
      const auto [first, last] = here.equal_range(s.name);
      if (first == last) ADD_FAILURE() << s.name << " (" << library << ") is in no visit";
      for (auto it = first; it != last; ++it) {
        EXPECT_TRUE(is_visited(it->second + shift)) << s.name << " (" << library << ")";
      }
    }
  }
  EXPECT_TRUE(board_seen);
}

// A name kept in the list after its variable went would hide the next one to take it. A
// static set once may be kept out of memory by the optimiser; its guard shows it is there.
TEST(StateVisitsTest, EveryNameNotVisitedIsInTheLibraries) {
  std::set<std::string> defined;
  for (const std::string& library : libraries()) {
    const RunResult run = run_command(
        {BOARDVUE_NM, "-C", "--defined-only", "--format=just-symbols", library}, "", ".");
    ASSERT_EQ(run.status, 0) << library << ": " << run.err;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) defined.insert(line);
  }
  for (const std::string& name : not_visited) {
    EXPECT_TRUE(defined.count(name) + defined.count("guard variable for " + name) > 0) << name;
  }
}

// Each variable is listed once, in one visit.
TEST(StateVisitsTest, NoVariableIsVisitedTwice) {
  const std::vector<Range> ranges = visited();
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    EXPECT_LE(ranges[i - 1].second, ranges[i].first) << "visit " << i;
  }
}

}  // namespace
}  // namespace boardvue::testing
