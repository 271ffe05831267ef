// The program in a real terminal: a detached tmux pane, driven by its keys and read from its
// screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/utf8.h"
#include "support/harness.h"

namespace boardvue::testing {
namespace {

namespace fs = std::filesystem;

std::string run_command(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    ::pclose(pipe);
  }
  return out;
}

// Whether `stty -a` output shows the flag set: the word alone, not with '-' before it.
bool flag_set(const std::string& stty, const std::string& flag) {
  for (std::size_t at = stty.find(flag); at != std::string::npos; at = stty.find(flag, at + 1)) {
    const bool starts = at == 0 || stty[at - 1] == ' ' || stty[at - 1] == '\n';
    const std::size_t end = at + flag.size();
    const bool ends = end == stty.size() || stty[end] == ' ' || stty[end] == '\n';
    if (starts && ends) return true;
  }
  return false;
}

bool have_tmux() {
  return std::system("tmux -V >/dev/null 2>&1") == 0;
}

// Line `index` (from 0) of a captured screen, without the blanks at its end.
std::string line_of(const std::string& screen, int index) {
  std::size_t start = 0;
  for (int i = 0; i < index && start != std::string::npos; ++i) {
    start = screen.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return {};
  std::string line = screen.substr(start, screen.find('\n', start) - start);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// The characters of a line that are not blanks.
std::string without_blanks(const std::string& line) {
  std::string out;
  for (const char c : line) {
    if (c != ' ') out += c;
  }
  return out;
}

// The first `count` characters of UTF-8 `line` (each a column in what these tests show).
std::string first_characters(const std::string& line, std::size_t count) {
  std::size_t end = 0;
  for (; end < line.size(); ++end) {
    const bool starts = (static_cast<unsigned char>(line[end]) & 0xC0) != 0x80;
    if (starts && count-- == 0) break;
  }
  return line.substr(0, end);
}

// The game pane's text: on each line of the screen, what follows its separator, blanks at the
// end left out.
std::vector<std::string> pane_lines(const std::string& screen) {
  static const std::string separator = "\u2502 ";
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < screen.size()) {
    const std::size_t end = std::min(screen.find('\n', start), screen.size());
    std::string line = screen.substr(start, end - start);
    const std::size_t at = line.rfind(separator);
    line = at == std::string::npos ? "" : line.substr(at + separator.size());
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The pane's lines joined by blanks, the indents left out: its text as one paragraph.
std::string pane_text(const std::string& screen) {
  std::string text;
  for (const std::string& line : pane_lines(screen)) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    if (!text.empty()) text += ' ';
    text += line.substr(first);
  }
  return text;
}

// Whether a styled screen shows `text` in reverse video: right after colour sequences, one of
// them with parameter 7.
bool shown_reversed(const std::string& styled, const std::string& text) {
  for (std::size_t at = styled.find(text); at != std::string::npos;
       at = styled.find(text, at + 1)) {
    std::size_t end = at;
    while (end > 0 && styled[end - 1] == 'm') {
      const std::size_t begin = styled.rfind("\x1b[", end - 1);
      if (begin == std::string::npos) break;
      const std::string parameters = ";" + styled.substr(begin + 2, end - 1 - begin - 2) + ";";
      if (parameters.find_first_not_of(";0123456789") != std::string::npos) break;
      if (parameters.find(";7;") != std::string::npos) return true;
      end = begin;
    }
  }
  return false;
}

// One tmux server of our own, with one pane (100x35 unless asked) running `script`.
class Pane {
 public:
  explicit Pane(const fs::path& script, int columns = 100, int rows = 35) {
    static int count = 0;
    socket_ = "boardvue-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
    tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
         std::to_string(rows) + " 'sh " + script.string() + "'");
  }
  ~Pane() { tmux("kill-server"); }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  void keys(const std::string& keys) { tmux("send-keys -t 0 " + keys); }
  void resize(int columns, int rows) {
    tmux("resize-window -t 0 -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }
  std::string screen() { return tmux("capture-pane -p -N -t 0"); }
  // The screen with its colours and attributes as escape sequences.
  std::string styled_screen() { return tmux("capture-pane -p -e -t 0"); }
  std::string query(const std::string& format) {
    return tmux("display-message -p -t 0 '" + format + "'");
  }

  // Waits until the screen shows `text`; false after a minute without it (a loaded machine
  // is slow, but only a failing test ever waits that long).
  bool shows(const std::string& text) {
    return shows_that(
        [&](const std::string& screen) { return screen.find(text) != std::string::npos; });
  }
  // Waits until line `index` of the screen, blanks at its end left out, begins with `text`.
  bool line_begins(int index, const std::string& text, bool blanks = true) {
    return shows_that([&](const std::string& screen) {
      const std::string line = line_of(screen, index);
      return (blanks ? line : without_blanks(line)).rfind(text, 0) == 0;
    });
  }

  template <typename Accept>
  bool shows_that(Accept accept) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
      if (accept(screen())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

 private:
  std::string tmux(const std::string& arguments) {
    return run_command("env -u TMUX tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
  }
  std::string socket_;
};

class TerminalInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    copy_shipped_files(dir_.path());
    dir_.write("bad.chx", "1. e4 Zz5\n2. Nf3 Nc6\n");
  }

  // Written after the terminal's state, so a screen that shows it shows that state whole.
  static constexpr char state_shown[] = "-- end of the terminal state --";

  // A script that runs `run` with the terminal display, then shows the terminal's state.
  fs::path script(const std::string& run, const std::string& env = "TERM=xterm-256color") {
    return dir_.write("run.sh", "cd '" + dir_.path().string() + "'\n" +
                                    "export BOARDVUE_DISPLAY=terminal "
                                    "BOARDVUE_TERMINAL_GRAPHICS=symbols " +
                                    env + "\n" + run + "\necho \"ended with $?\"\nstty -a\necho '" +
                                    state_shown + "'\nsleep 60\n");
  }

  // After the program: line mode and echo back, the main screen and the cursor shown.
  void expect_terminal_restored(Pane& pane, const std::string& status) {
    ASSERT_TRUE(pane.shows(state_shown)) << pane.screen();
    const std::string screen = pane.screen();
    EXPECT_NE(screen.find("ended with " + status + "\n"), std::string::npos) << screen;
    for (const char* flag : {"icanon", "echo", "isig", "icrnl", "opost"}) {
      EXPECT_TRUE(flag_set(screen, flag)) << flag << "\n" << screen;
    }
    EXPECT_EQ(pane.query("#{alternate_on} #{cursor_flag}"), "0 1\n");
  }

  ScratchDir dir_;
};

// The keys line of a replay of opera.chx, and what only it shows.
const std::string opera_keys =
    "opera.chx \u2014 d/\u2193 forward \u00b7 u/\u2191 back \u00b7 Esc menu";
constexpr char keys_text[] = "forward \u00b7 u/";
// The last text of the menu, written before it waits for a line.
constexpr char menu_prompt[] = "Command or game file:";

TEST_F(TerminalInTmux, ReplaysAGameAndLeavesTheTerminalAsItWas) {
  Pane pane(script(std::string("'") + BOARDVUE_EXE + "' opera.chx", "COLORTERM=truecolor"));
  ASSERT_TRUE(pane.shows("  M O V E S   ")) << pane.screen();
  EXPECT_TRUE(pane.shows(" WHITEs Move "));
  EXPECT_TRUE(pane.shows(".......START......."));
  EXPECT_TRUE(pane.shows("* Paris Opera 1858"));
  EXPECT_TRUE(pane.shows("Morphy - Duke Karl & Count Isouard"));
  EXPECT_EQ(pane.query("#{alternate_on}"), "1\n");

  pane.keys("Down Down");  // the comment, then White's first move
  ASSERT_TRUE(pane.shows(" BLACKs Move ")) << pane.screen();
  EXPECT_TRUE(pane.shows(" Pe2-e4 "));
  pane.keys("u");
  EXPECT_TRUE(pane.shows(" WHITEs Move ")) << pane.screen();

  pane.keys("Escape");
  ASSERT_TRUE(pane.shows("M A I N   M E N U")) << pane.screen();
  EXPECT_EQ(pane.query("#{alternate_on}"), "0\n");

  // A game with a move that cannot be read: it is marked, the next key returns to the menu.
  pane.keys("b a d BSpace d Enter");
  ASSERT_TRUE(pane.shows("1 e4 Zz5")) << pane.screen();
  pane.keys("Down Down Down");
  EXPECT_TRUE(pane.shows("1 e4 Zz5      <-ERR1")) << pane.screen();
  pane.keys("Escape");
  ASSERT_TRUE(pane.shows("M A I N   M E N U")) << pane.screen();
  pane.keys("q Enter");
  expect_terminal_restored(pane, "0");
}

TEST_F(TerminalInTmux, CtrlCEndsTheProgramWithStatusZero) {
  Pane pane(script(std::string("'") + BOARDVUE_EXE + "' opera.chx"));
  ASSERT_TRUE(pane.shows("  M O V E S   ")) << pane.screen();
  pane.keys("C-c");
  expect_terminal_restored(pane, "0");
}

class KilledInTmux : public TerminalInTmux, public ::testing::WithParamInterface<int> {};

TEST_P(KilledInTmux, TheTerminalIsRestoredAndTheSignalKills) {
  // The inner shell leaves its process id behind and becomes the program.
  Pane pane(script(std::string("sh -c 'echo $$ > pid; exec \"") + BOARDVUE_EXE + "\" opera.chx'"));
  ASSERT_TRUE(pane.shows("  M O V E S   ")) << pane.screen();
  const pid_t pid = std::stoi(read_file(dir_.path() / "pid"));
  ASSERT_EQ(::kill(pid, GetParam()), 0);
  expect_terminal_restored(pane, std::to_string(128 + GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledInTmux,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGSEGV, SIGABRT));

// `boardvue GAME > log` from a terminal: the replay is drawn on the terminal all the same, the
// file gets nothing, and a signal still ends the program with the terminal restored.
class OutputInAFileInTmux : public TerminalInTmux, public ::testing::WithParamInterface<int> {};

TEST_P(OutputInAFileInTmux, TheTerminalShowsTheReplayAndIsRestoredWhenKilled) {
  Pane pane(
      script(std::string("sh -c 'echo $$ > pid; exec \"") + BOARDVUE_EXE + "\" opera.chx > log'"));
  ASSERT_TRUE(pane.shows("  M O V E S   ")) << pane.screen();
  pane.keys("Down Down");
  ASSERT_TRUE(pane.shows(" Pe2-e4 ")) << pane.screen();
  EXPECT_EQ(pane.query("#{alternate_on}"), "1\n");
  const pid_t pid = std::stoi(read_file(dir_.path() / "pid"));
  ASSERT_EQ(::kill(pid, GetParam()), 0);
  expect_terminal_restored(pane, std::to_string(128 + GetParam()));
  EXPECT_EQ(read_file(dir_.path() / "log"), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, OutputInAFileInTmux, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST_F(TerminalInTmux, AResizeRedrawsAndASmallTerminalAsksForMoreRoom) {
  Pane pane(script(std::string("'") + BOARDVUE_EXE + "' opera.chx"));
  ASSERT_TRUE(pane.shows("  M O V E S   ")) << pane.screen();
  // 70x24 takes the compact layout, with the keys in the row under it.
  pane.resize(70, 24);
  ASSERT_TRUE(pane.line_begins(20, opera_keys)) << pane.screen();
  EXPECT_NE(line_of(pane.screen(), 0).find("M O V E S"), std::string::npos) << pane.screen();
  EXPECT_EQ(pane.screen().find("Enlarge"), std::string::npos) << pane.screen();
  pane.resize(50, 18);
  ASSERT_TRUE(pane.shows("Enlarge the terminal to at least 80x30")) << pane.screen();
  EXPECT_EQ(pane.screen().find("M O V E S"), std::string::npos);
  pane.resize(100, 35);
  ASSERT_TRUE(pane.shows("  M O V E S   ")) << pane.screen();
  EXPECT_EQ(pane.screen().find("Enlarge"), std::string::npos);
  EXPECT_TRUE(pane.shows(opera_keys)) << "the keys line is drawn again\n" << pane.screen();
  // Room for twice the cells a square beside the game pane: the keys under the larger screen.
  pane.resize(200, 60);
  ASSERT_TRUE(pane.line_begins(54, opera_keys)) << pane.screen();
  EXPECT_NE(line_of(pane.screen(), 1).find("M O V E S"), std::string::npos) << pane.screen();
  pane.resize(59, 24);
  ASSERT_TRUE(pane.shows("Enlarge the terminal to at least 80x30")) << pane.screen();
  // Escape alone: followed at once by a letter it would be that letter with Alt.
  pane.keys("Escape");
  ASSERT_TRUE(pane.shows("M A I N   M E N U")) << pane.screen();
  pane.keys("q Enter");
  expect_terminal_restored(pane, "0");
}

// Whether the board's `columns` cells on `line`, past its margin, are blanks and the quadrant
// blocks the pieces are drawn in, a piece in each square of the first rank.
bool rank_in_blocks(const std::string& line, int columns) {
  std::string_view rest(line);
  rest.remove_prefix(std::min<std::size_t>(1, rest.size()));
  std::vector<bool> drawn(8, false);
  for (int column = 0; column < columns && !rest.empty(); ++column) {
    const boardvue::platform::Utf8Sequence next = boardvue::platform::first_utf8_sequence(rest);
    if (next.length == 0) return false;
    if (next.code != U' ' && (next.code < 0x2580 || next.code > 0x259F)) return false;
    if (next.code != U' ') drawn[std::size_t(column * 8 / columns)] = true;
    rest.remove_prefix(next.length);
  }
  return std::count(drawn.begin(), drawn.end(), true) == 8;
}

TEST_F(TerminalInTmux, GlyphsDrawThePiecesInQuadrantBlocksAtEverySize) {
  Pane pane(script(std::string("'") + BOARDVUE_EXE + "' opera.chx",
                   "TERM=xterm-256color BOARDVUE_TERMINAL_GRAPHICS=glyphs"),
            150, 40);
  ASSERT_TRUE(pane.shows(opera_keys)) << pane.screen();
  // Four rows and eight columns a square in the 100 columns beside the game pane: the pieces in
  // the middle rows of the first rank.
  std::string screen = pane.screen();
  EXPECT_EQ(line_of(screen, 38).rfind(opera_keys, 0), 0u) << screen;
  EXPECT_TRUE(rank_in_blocks(line_of(screen, 3), 64)) << screen;
  EXPECT_NE(line_of(screen, 1).find("M O V E S"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("\u265a"), std::string::npos) << screen;

  // A square a row of two cells at 70x24, the piece in its right cell.
  const std::string black_officers = "\u265c\u265e\u265d\u265b\u265a\u265d\u265e\u265c8";
  pane.resize(70, 24);
  ASSERT_TRUE(pane.line_begins(0, black_officers, false)) << pane.screen();
  pane.resize(80, 19);
  ASSERT_TRUE(pane.shows("Enlarge the terminal to at least 80x30")) << pane.screen();
  pane.resize(80, 30);
  EXPECT_TRUE(pane.shows_that([](const std::string& shown) {
    return rank_in_blocks(line_of(shown, 2), 48);
  })) << pane.screen();
  pane.resize(200, 60);
  ASSERT_TRUE(pane.line_begins(54, opera_keys)) << pane.screen();
  EXPECT_TRUE(rank_in_blocks(line_of(pane.screen(), 4), 96)) << pane.screen();
  pane.keys("Escape");
  ASSERT_TRUE(pane.shows(menu_prompt)) << pane.screen();
  pane.keys("q Enter");
  expect_terminal_restored(pane, "0");
}

TEST_F(TerminalInTmux, TheKeysShowDimUnderTheScreenDuringAReplayOnly) {
  Pane pane(script(std::string("'") + BOARDVUE_EXE + "'"));
  ASSERT_TRUE(pane.shows(menu_prompt)) << pane.screen();
  EXPECT_EQ(pane.screen().find(keys_text), std::string::npos) << pane.screen();

  pane.keys("o p e r a Enter");
  ASSERT_TRUE(pane.shows(opera_keys)) << pane.screen();
  const std::string screen = pane.screen();
  EXPECT_NE(line_of(screen, 1).find("M O V E S"), std::string::npos) << screen;
  EXPECT_EQ(line_of(screen, 30), opera_keys) << screen;
  const std::string styled = line_of(pane.styled_screen(), 30);
  EXPECT_EQ(styled.rfind("\x1b[2m", 0), 0u) << styled;

  pane.keys("Escape");
  ASSERT_TRUE(pane.shows(menu_prompt)) << pane.screen();
  EXPECT_EQ(pane.screen().find(keys_text), std::string::npos) << pane.screen();
  pane.keys("q Enter");
  expect_terminal_restored(pane, "0");
}

TEST_F(TerminalInTmux, AThirtyRowTerminalShowsNoKeysUntilItGrowsARow) {
  Pane pane(script(std::string("'") + BOARDVUE_EXE + "' opera.chx"), 80, 30);
  ASSERT_TRUE(pane.shows("  M O V E S   ")) << pane.screen();
  pane.keys("Down Down");
  // The second frame is written after the first whole, keys line and all.
  ASSERT_TRUE(pane.shows(" Pe2-e4 ")) << pane.screen();
  EXPECT_EQ(pane.screen().find(keys_text), std::string::npos) << pane.screen();

  pane.resize(80, 31);
  ASSERT_TRUE(pane.shows(opera_keys)) << pane.screen();
  EXPECT_EQ(line_of(pane.screen(), 30), opera_keys);
  pane.keys("Escape");
  ASSERT_TRUE(pane.shows(menu_prompt)) << pane.screen();
  pane.keys("q Enter");
  expect_terminal_restored(pane, "0");
}

TEST_F(TerminalInTmux, AKeysLineWiderThanTheTerminalLeavesTheScreenInPlace) {
  // Forty double-width characters fill the row before the keys begin.
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "\u68cb";
  fs::copy_file(dir_.path() / "opera.chx", dir_.path() / (wide + ".chx"));
  Pane pane(script(std::string("'") + BOARDVUE_EXE + "' '" + wide + ".chx'"), 80, 31);
  ASSERT_TRUE(pane.shows(wide.substr(0, 30))) << pane.screen();
  ASSERT_TRUE(pane.shows("  M O V E S   ")) << pane.screen();
  const std::string screen = pane.screen();
  EXPECT_NE(line_of(screen, 1).find("M O V E S"), std::string::npos) << screen;
  EXPECT_EQ(line_of(screen, 30).rfind(wide.substr(0, 30), 0), 0u) << screen;
  pane.keys("Escape");
  ASSERT_TRUE(pane.shows(menu_prompt)) << pane.screen();
  pane.keys("q Enter");
  expect_terminal_restored(pane, "0");
}

TEST_F(TerminalInTmux, CtrlHomeSaysInTheKeysRowWhatItWroteUntilTheNextKey) {
  Pane pane(script(std::string("'") + BOARDVUE_EXE + "' opera.chx"));
  ASSERT_TRUE(pane.shows(opera_keys)) << pane.screen();
  pane.keys("C-Home");
  ASSERT_TRUE(pane.line_begins(30, "nothing written: a game named on the command line"))
      << pane.screen();
  EXPECT_EQ(line_of(pane.screen(), 30), "nothing written: a game named on the command line");
  EXPECT_FALSE(fs::exists(dir_.path() / "opera.chz"));
  // A key that changes nothing at the start of a game.
  pane.keys("u");
  ASSERT_TRUE(pane.line_begins(30, opera_keys)) << pane.screen();

  pane.keys("Escape");
  ASSERT_TRUE(pane.shows(menu_prompt)) << pane.screen();
  pane.keys("o p e r a Enter");
  ASSERT_TRUE(pane.shows(opera_keys)) << pane.screen();
  pane.keys("Down Down C-Home");
  ASSERT_TRUE(pane.line_begins(30, "wrote opera.chz")) << pane.screen();
  EXPECT_EQ(line_of(pane.screen(), 30), "wrote opera.chz");
  EXPECT_NE(line_of(pane.screen(), 1).find("M O V E S"), std::string::npos) << pane.screen();
  const std::string exported = read_file(dir_.path() / "opera.chz");
  EXPECT_EQ(exported.substr(exported.size() - 16), "  1W  Pe2-e4  \r\n");

  // A new size is no key: the note is drawn again, in the compact layout's keys row.
  pane.resize(70, 24);
  ASSERT_TRUE(pane.line_begins(20, "wrote opera.chz")) << pane.screen();
  pane.keys("Down");
  ASSERT_TRUE(pane.line_begins(20, opera_keys)) << pane.screen();
  EXPECT_TRUE(pane.shows(" Pe7-e5 ")) << pane.screen();
  pane.keys("Escape");
  ASSERT_TRUE(pane.shows(menu_prompt)) << pane.screen();
  pane.keys("q Enter");
  expect_terminal_restored(pane, "0");
}

// An annotated study imported from PGN, its game pane beside the screen from 120 columns on.
class GamePaneInTmux : public TerminalInTmux {
 protected:
  void SetUp() override {
    TerminalInTmux::SetUp();
    if (IsSkipped()) return;
    const std::string chxtool = std::string(BOARDVUE_BUILD_DIR) + "/chxtool";
    const std::string import = "'" + chxtool + "' import '" + BOARDVUE_FIXTURES_DIR +
                               "/chxtool/annotated/greek-gift.pgn' -o '" + dir_.path().string() +
                               "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(import.c_str()), 0) << import;
    ASSERT_TRUE(fs::exists(dir_.path() / "greek01.chx"));
  }
  fs::path greek_gift() { return script(std::string("'") + BOARDVUE_EXE + "' greek01.chx"); }
};

const std::string greek_gift_comment =
    "The Greek Gift sacrifice is a common tactical theme, where one side sacrifices their "
    "bishop by capturing the rook pawn of a castled king position (white playing Bxh7+ or "
    "black playing Bxh2+) usually in order to checkmate the opponent or gain significant "
    "material advantage. Play the Greek Gift sacrifice and maintain a winning position for 4 "
    "moves to complete this exercise.";

TEST_F(GamePaneInTmux, AtOneHundredAndSixtyColumnsShowsTheCommentsWholeTheVariationsAndTheMark) {
  Pane pane(greek_gift(), 160, 50);
  ASSERT_TRUE(pane.shows("  M O V E S   ")) << pane.screen();
  ASSERT_TRUE(pane.shows_that([](const std::string& screen) {
    return pane_text(screen).find("complete this exercise.") != std::string::npos;
  })) << pane.screen();
  const std::string screen = pane.screen();
  EXPECT_NE(pane_text(screen).find(greek_gift_comment), std::string::npos) << screen;
  // The screen keeps its 96 columns: 4 rows and 8 columns a square, the keys under it.
  EXPECT_NE(line_of(screen, 1).find("M O V E S"), std::string::npos) << screen;
  EXPECT_EQ(line_of(screen, 38).rfind("greek01.chx \u2014 d/", 0), 0u) << screen;
  const std::vector<std::string> lines = pane_lines(screen);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  2... Qxg5 3. Bxg5 Rh8 4. Qh5+ Kg8 5. Qg4 c5"),
            lines.end())
      << "the variation, on a line of its own and indented\n"
      << screen;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "3. Qh5 Qxg5 4. Bxg5 *"), lines.end()) << screen;

  // Through the comment's lines and White's first move to Black's, then past the variation
  // after it to the comment after that.
  for (int i = 0; i < 10; ++i) pane.keys("Down");
  EXPECT_TRUE(pane.shows_that([&](const std::string&) {
    return shown_reversed(pane.styled_screen(), "Kxh7");
  })) << pane.styled_screen();
  pane.keys("Down Down");
  EXPECT_TRUE(pane.shows_that([&](const std::string&) {
    return shown_reversed(pane.styled_screen(), "Ng5 and Qh5 are very common");
  })) << pane.styled_screen();
  EXPECT_FALSE(shown_reversed(pane.styled_screen(), "Kxh7"));
  pane.keys("Escape");
  ASSERT_TRUE(pane.shows(menu_prompt)) << pane.screen();
  pane.keys("q Enter");
  expect_terminal_restored(pane, "0");
}

// At 120x40 the pane takes 40 columns and the screen shows as it does at 100x35; at 80x24 as
// ever, scaled with the line that asks for room, and no pane.
TEST_F(GamePaneInTmux, AtOneHundredAndTwentyColumnsTheScreenLooksAsItDidAndAtEightyAsEver) {
  Pane pane(greek_gift(), 100, 35);
  ASSERT_TRUE(pane.shows("  M O V E S   ")) << pane.screen();
  ASSERT_TRUE(pane.shows("greek01.chx \u2014 d/")) << pane.screen();
  const auto screen_part = [](const std::string& screen) {
    std::string part;
    for (int i = 0; i < 31; ++i) {
      std::string line = first_characters(line_of(screen, i), 80);
      line.erase(line.find_last_not_of(' ') + 1);
      part += line + "\n";
    }
    return part;
  };
  const std::string before = screen_part(pane.screen());
  EXPECT_EQ(pane.screen().find("\u2502 Event:"), std::string::npos) << pane.screen();

  pane.resize(120, 40);
  ASSERT_TRUE(pane.shows("\u2502 Event: Lichess Practice:")) << pane.screen();
  EXPECT_TRUE(pane.shows_that([&](const std::string& screen) {
    return screen_part(screen) == before;
  })) << before
      << "\n"
      << pane.screen();
  const std::string screen = pane.screen();
  // The pane's separator on every row, in the first column past the screen's 80.
  for (int i = 0; i < 40; ++i) {
    const std::string line = line_of(screen, i);
    EXPECT_EQ(line.compare(first_characters(line, 80).size(), 3, "\u2502"), 0) << i << "\n"
                                                                               << screen;
  }

  // No pane at 80x24: the compact layout takes the width.
  pane.resize(80, 24);
  ASSERT_TRUE(pane.line_begins(20, "greek01.chx \u2014 d/")) << pane.screen();
  EXPECT_EQ(pane.screen().find("Event:"), std::string::npos) << pane.screen();
  pane.keys("Escape");
  ASSERT_TRUE(pane.shows(menu_prompt)) << pane.screen();
  pane.keys("q Enter");
  expect_terminal_restored(pane, "0");
}

}  // namespace
}  // namespace boardvue::testing
