#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>

#include "platform/palette.h"
#include "tool.h"

namespace boardvue::chxtool::testing {
namespace {

namespace fs = std::filesystem;
using boardvue::testing::read_file;

// What the page says it shows after an action of the plan.
struct PageState {
  // Steps count from 0, so -1 marks a state that was not filled in.
  int step = -1;
  std::string frame, address;
};

// Actions for scripts/page-driver, run in one chromium.
class Plan {
 public:
  // The step travels in the address fragment, so the page has to start there without a key press.
  // hash instead changes the fragment of a page that is already open.
  void open(const fs::path& page, int step) {
    add("{\"open\": \"file://" + page.string() + "#step=" + std::to_string(step) + "\"}");
  }
  void key(const std::string& name) { add("{\"key\": \"" + name + "\"}"); }
  void hash(int step) { add("{\"hash\": \"#step=" + std::to_string(step) + "\"}"); }
  void click(int x, int y) {
    add("{\"click\": [" + std::to_string(x) + ", " + std::to_string(y) + "]}");
  }
  // A screenshot of the canvas: compared, once the plan has run, with `screen` at `scale`.
  void shot(const fs::path& screen, int scale = 1) {
    const fs::path path = fs::path(dir_.path()) / ("shot" + std::to_string(shots_.size()) + ".png");
    shots_.push_back({path, screen, scale});
    // Appended without add, so that actions_ leaves it out: a shot yields no state, and run
    // compares the number of states with actions_.
    plan_ += "{\"shot\": \"" + path.string() + "\"}\n";
  }

  // Runs the plan; false when chromium is missing. The states are one per action but shots.
  bool run(std::vector<PageState>& states) {
    const auto r = boardvue::testing::run_command({PAGE_DRIVER}, plan_, dir_.path());
    // Status 3 alone means a missing chromium. Another non-zero status fails the test, but the
    // states that were printed are still collected.
    if (r.status == 3) return false;
    EXPECT_EQ(r.status, 0) << r.err;
    static const std::regex state(
        R"re(\{"step": (\d+), "frame": "(\w+)", "address": "([^"]*)"\})re");
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      // A line that is not entirely a state is passed over; if a state is lost that way, the count
      // below shows it.
      if (std::regex_match(line, m, state)) states.push_back({std::stoi(m[1]), m[2], m[3]});
    }
    EXPECT_EQ(states.size(), actions_) << r.out;
    return true;
  }

  // Each shot, pixel for pixel, against its screen.
  void compare_shots() const {
    for (const Shot& s : shots_) {
      const auto shot = boardvue::testing::read_png_rgb(s.path);
      const auto screen = boardvue::testing::read_png(s.screen);
      // A wrong size leaves the method here, before the loops map shot pixels onto the 640 by 480
      // screen.
      ASSERT_EQ(shot.width, 640 * s.scale) << s.screen;
      ASSERT_EQ(shot.height, 480 * s.scale) << s.screen;
      std::size_t differing = 0;
      for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
          // The screen holds palette indices and the shot RGB bytes. Integer division takes a
          // scaled pixel back to its source: at scale 2, x 10 and 11 both read column 5.
          const auto& want = platform::vga_palette[screen.at(x / s.scale, y / s.scale)];
          const std::uint8_t* got = &shot.rgb[(static_cast<std::size_t>(y) * shot.width + x) * 3];
          differing += got[0] != want.r || got[1] != want.g || got[2] != want.b;
        }
      }
      EXPECT_EQ(differing, 0u) << "the page's screen against " << s.screen;
    }
  }

 private:
  struct Shot {
    fs::path path, screen;
    int scale;
  };
  void add(const std::string& line) {
    plan_ += line + "\n";
    ++actions_;
  }
  ScratchDir dir_;
  std::string plan_;
  std::size_t actions_ = 0;
  std::vector<Shot> shots_;
};

// The headless display's screen after `keys` on the replay screen of `game` in `dir`.
fs::path screen_after(const fs::path& dir, const std::string& game, const std::string& keys) {
  // Gives each call its own prefix, so a later run in the same folder does not overwrite a screen
  // that a plan has yet to compare.
  static int runs = 0;
  const std::string prefix = "screen" + std::to_string(++runs);
  const auto r =
      boardvue::testing::run_boardvue({game}, keys, dir, {{"BOARDVUE_SNAPSHOT", prefix}});
  EXPECT_EQ(r.status, 0) << r.err;
  char name[64];
  // The picture wanted is numbered one past the count of keys: "ddd" ends in 0004, and no keys at
  // all in 0001.
  std::snprintf(name, sizeof name, "%s-%04zu.png", prefix.c_str(), keys.size() + 1);
  return dir / name;
}

// One d is one step forward. steps must not be negative, as the cast would turn it into a huge
// length.
std::string forward(int steps) {
  return std::string(static_cast<std::size_t>(steps), 'd');
}

// back_from must be at least 1, because the test expects u to land on the step before it.
struct Case {
  const char* name;
  std::string game_file;  // empty: the sample game of that name
  int stops_at;           // the step that shows an error; -1: the game ends well
  std::vector<int> opened_at;
  int back_from;  // u pressed at this step, then d
};

// The steps of plain.chx are 0 the start, 1 the first line, 2 e4, 3 e5, 4 the comment, 5 Nf3, 6
// Nc6 and 7 the end. So it is opened at both ends and in the middle, and u goes from the comment
// back to e5.
const Case cases[] = {
    {"plain.chx", ">Short\n1. e4 e5\n* a comment line is a step\n2. Nf3 Nc6\n", -1, {0, 3, 7}, 4},
    // The start, the step onto the first line, e4, e5, the comment, the knight that cannot move.
    {"stopped.chx", "1. e4 e5\n* no knight gets there\n2. Nd4\n", 5, {2}, 5},
    {"setup.chx", ">Ending\n$\nWKe1\nWPb2\nBKe8\n$\n1. b4 Kd7\n2. b5\n", -1, {2}, 3},
    // Long enough that the steps scroll the move panel, forward and back.
    {"opera.chx", "", -1, {25, 39}, 30},
};

// Builds one plan for the four games and, alongside it, the states wanted. The two are paired by
// index, so an action other than a shot needs exactly one entry in want, in the same order.
// plain.chx adds seven: three opens, then the hash, u, d and End.
TEST(Html, EveryScreenIsTheReplayScreenAfterAsManyKeys) {
  ScratchDir dir;
  boardvue::testing::copy_shipped_files(dir.path());
  Plan plan;
  std::vector<PageState> want;
  for (const Case& c : cases) {
    if (!c.game_file.empty()) dir.write(c.name, c.game_file);
    const std::string page = std::string(c.name) + ".html";
    const auto r = chxtool({"html", c.name, "-o", page}, dir.path());
    // A game that stops at a bad move makes the tool exit with 1, yet its page is written and is
    // opened below.
    ASSERT_EQ(r.status, c.stops_at < 0 ? 0 : 1) << c.name << ": " << r.err;
    // The last step that shows the replay screen: the one before the step from FINISH.
    const int last =
        c.stops_at >= 0 ? c.stops_at : boardvue::testing::steps_to_the_end(dir.read(c.name)) - 1;
    for (const int n : c.opened_at) {
      plan.open(dir.path() / page, n);
      plan.shot(screen_after(dir.path(), c.name, forward(n)));
      want.push_back({n, "forward", "#step=" + std::to_string(n)});
    }
    plan.hash(c.back_from);
    plan.key("u");
    // Compared with the keys d...d and then u, not with one d fewer, because a step reached
    // backwards has its own frame.
    plan.shot(screen_after(dir.path(), c.name, forward(c.back_from) + "u"));
    plan.key("d");
    plan.shot(screen_after(dir.path(), c.name, forward(c.back_from)));
    plan.key("End");
    plan.shot(screen_after(dir.path(), c.name, forward(last)));
    const int b = c.back_from;
    want.insert(want.end(), {{b, "forward", "#step=" + std::to_string(b)},
                             {b - 1, "back", "#step=" + std::to_string(b - 1)},
                             {b, "forward", "#step=" + std::to_string(b)},
                             {last, "forward", "#step=" + std::to_string(last)}});
  }
  std::vector<PageState> states;
  if (!plan.run(states)) GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
  // run reports a wrong number of states without ending the test, so the loop keeps to the shorter
  // list.
  for (std::size_t i = 0; i < std::min(states.size(), want.size()); ++i) {
    EXPECT_EQ(states[i].step, want[i].step) << "action " << i;
    EXPECT_EQ(states[i].frame, want[i].frame) << "action " << i;
    EXPECT_EQ(states[i].address, want[i].address) << "action " << i;
  }
  plan.compare_shots();
}

// The text row of the headless display's screen that holds `text`, counted from 1; 0 for none.
int row_holding(const fs::path& screen, const std::string& text) {
  fs::path dump = screen;
  std::istringstream lines(read_file(dump.replace_extension(".txt")));
  int row = 0;
  // A line is counted only after it has been read. Rows are 16 pixels high, so 480 pixels hold 30
  // of them, and later lines of the dump are ignored.
  for (std::string line; std::getline(lines, line) && ++row <= 30;) {
    if (line.find(text) != std::string::npos) return row;
  }
  return 0;
}

// A PGN game that holds a NUL byte is refused with the reason; the game after it is found.
TEST(Html, APgnGameThatIsNotTextIsRefusedWithTheReason) {
  ScratchDir dir;
  dir.write("nul.pgn", "[White \"A\"]\n1. e4 *\n\n[White \"B\"]\n1. d4 " + std::string(1, '\0') +
                           " *\n\n[White \"C\"]\n1. c4 *\n");
  const auto refused = chxtool({"html", "nul.pgn", "--game", "2", "-o", "b.html"}, dir.path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "chxtool html: nul.pgn: game 2 (B - ?): line 5: a NUL byte: the game is not text\n");
  EXPECT_FALSE(fs::exists(dir.path() / "b.html"));
  EXPECT_EQ(chxtool({"html", "nul.pgn", "--game", "3", "-o", "c.html"}, dir.path()).status, 0);
  EXPECT_TRUE(fs::exists(dir.path() / "c.html"));
}

// Tries the ways to move through a page: arrow keys, capital letters, End and Home, a changed
// fragment, and a click on a move line. The second page checks that --game picks the second game
// of a PGN file.
TEST(Html, KeysClicksAndLinksStep) {
  ScratchDir dir;
  boardvue::testing::copy_shipped_files(dir.path());
  ASSERT_EQ(chxtool({"html", "opera.chx", "-o", "opera.html", "--scale", "2"}, dir.path()).status,
            0);
  dir.write("two.pgn", "[White \"A\"]\n\n1. e4 *\n\n[White \"B\"]\n\n1. d4 d5 *\n");
  ASSERT_EQ(chxtool({"html", "two.pgn", "--game", "2", "-o", "two.html"}, dir.path()).status, 0);
  // opera.chx: the start line, a comment, nine move pairs, a comment, move 10 on line 12:
  // its pair is played by steps 21 and 22.
  const fs::path at_30 = screen_after(dir.path(), "opera.chx", forward(30));
  // Looked up on the screen of step 30, the step the page shows when the click comes: the move
  // panel scrolls, so the same line may sit in another row at another step.
  const int row = row_holding(at_30, "10 Nxb5 cxb5");
  ASSERT_GT(row, 0);
  Plan plan;
  plan.open(dir.path() / "opera.html", 12);
  plan.shot(screen_after(dir.path(), "opera.chx", forward(12)), 2);
  struct Shown {
    int step;
    std::string frame;
  };
  const std::vector<std::pair<std::string, Shown>> keys = {
      {"ArrowDown", {13, "forward"}}, {"ArrowUp", {12, "back"}},
      {"D", {13, "forward"}},         {"U", {12, "back"}},
      {"End", {39, "forward"}},       {"Home", {0, "forward"}},
  };
  for (const auto& [key, state] : keys) plan.key(key);
  plan.hash(30);
  // Aims at the middle of the row in unscaled pixels, although the page is at scale 2. Row 5 would
  // give y 72; x 480 is column 60 of 8-pixel columns.
  plan.click(60 * 8, (row - 1) * 16 + 8);
  plan.shot(screen_after(dir.path(), "opera.chx", forward(22)), 2);
  plan.key("d");
  // Game 2 of the PGN file: the start, the first line, d4, d5, the end of the game.
  plan.open(dir.path() / "two.html", 0);
  plan.key("End");
  std::vector<PageState> states;
  if (!plan.run(states)) GTEST_SKIP() << "chromium is not installed (scripts/deps installs it)";
  // Twelve states in all: the open, six keys, the hash, the click and d on the first page, then
  // the open and End on the second.
  std::vector<Shown> want = {{12, "forward"}};
  for (const auto& [key, state] : keys) want.push_back(state);
  want.insert(want.end(),
              {{30, "forward"}, {22, "forward"}, {23, "forward"}, {0, "forward"}, {4, "forward"}});
  ASSERT_EQ(states.size(), want.size());
  for (std::size_t i = 0; i < states.size(); ++i) {
    EXPECT_EQ(states[i].step, want[i].step) << "action " << i;
    EXPECT_EQ(states[i].frame, want[i].frame) << "action " << i;
  }
  plan.compare_shots();
}

TEST(Html, APageNeedsNothingBesideIt) {
  ScratchDir dir;
  boardvue::testing::copy_shipped_files(dir.path());
  ASSERT_EQ(chxtool({"html", "kasparv.chx", "-o", "k.html"}, dir.path()).status, 0);
  const std::string page = dir.read("k.html");
  for (const char* reference : {"src=", "url(", "http:", "https:", "@import"}) {
    EXPECT_EQ(page.find(reference), std::string::npos) << reference;
  }
  // The one link holds what it links, the game as PGN.
  std::size_t links = 0;
  for (std::size_t at = page.find("href="); at != std::string::npos;
       at = page.find("href=", at + 1), ++links) {
    EXPECT_EQ(page.compare(at, 11, "href=\"data:"), 0) << page.substr(at, 40);
  }
  EXPECT_EQ(links, 1u);
  EXPECT_NE(page.find("<title>Kasparov"), std::string::npos);
  EXPECT_LT(page.size(), 250'000u) << "a page of a 44-move game";
}

// Refusing to overwrite is status 1, and the old file must keep its content; with --force the same
// call replaces it by a page.
TEST(Html, AnExistingOutputIsKeptWithoutForce) {
  ScratchDir dir;
  dir.write("g.chx", "1. e4\n");
  dir.write("g.html", "mine");
  const auto r = chxtool({"html", "g.chx", "-o", "g.html"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("g.html exists"), std::string::npos) << r.err;
  EXPECT_EQ(dir.read("g.html"), "mine");
  EXPECT_EQ(chxtool({"html", "g.chx", "-o", "g.html", "--force"}, dir.path()).status, 0);
  EXPECT_NE(dir.read("g.html").find("<canvas"), std::string::npos);
}

// Status 2 marks a wrong call, as against 1 for work that failed. The checks at the end make sure
// that none of these calls left an output behind.
TEST(Html, BadArgumentsAreUsageErrors) {
  ScratchDir dir;
  dir.write("g.chx", "1. e4\n");
  fs::create_directory(dir.path() / "games");
  // In order: no output, a scale of zero, game 2 of a file with one game, --game with a folder, an
  // option that html refuses, and two inputs.
  const std::vector<std::vector<std::string>> bad = {
      {"html", "g.chx"},
      {"html", "g.chx", "-o", "g.html", "--scale", "0"},
      {"html", "g.chx", "-o", "g.html", "--game", "2"},
      {"html", "games", "-o", "site", "--game", "1"},
      {"html", "g.chx", "-o", "g.html", "--delay", "100"},
      {"html", "g.chx", "g.chx", "-o", "g.html"},
  };
  for (const auto& args : bad) {
    const auto r = chxtool(args, dir.path());
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_NE(r.err.find("(see chxtool html --help)"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "g.html"));
  EXPECT_FALSE(fs::exists(dir.path() / "site"));
}

TEST(Html, AFolderBecomesASiteWithAnIndexAsListHasIt) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "games");
  dir.write("games/b.chx", ">Second & last\n1. e4 e5\n");
  dir.write("games/a.chx", "1. e4 e5\n2. Nd4\n");  // stops
  dir.write("games/index.chx", "1. d4\n");         // its page would be the index
  dir.write("games/notes.txt", "not a game\n");
  const auto r = chxtool({"html", "games", "-o", "site"}, dir.path());
  // b.chx converts without trouble, but a.chx stops and index.chx gets no page, so the whole run
  // ends with 1.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("index.chx"), std::string::npos) << r.err;
  std::vector<std::string> names;
  for (const auto& f : files_in(dir.path() / "site")) names.push_back(f.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"a.html", "b.html", "index.html"}));
  const std::string index = dir.read("site/index.html");
  // Each line of list is a row of the index, in the same order.
  std::istringstream listed(chxtool({"list", "games"}, dir.path()).out);
  std::size_t at = 0;
  for (std::string line; std::getline(listed, line);) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
    // Guards the indexing below. getline gives no cell after a trailing tab, so five cells also
    // means that the last column is not empty.
    ASSERT_EQ(cells.size(), 5u) << line;
    const std::string name = fs::path(cells[0]).filename().string();
    std::string title = std::regex_replace(cells[1], std::regex("&"), "&amp;");
    const std::string page = fs::path(name).stem().string() + ".html";
    const std::string linked =
        name == "index.chx" ? name : "<a href=\"" + page + "\">" + name + "</a>";
    const std::string row = "<tr><td>" + linked + "</td><td>" + title + "</td><td class=\"n\">" +
                            cells[2] + "</td><td>" + cells[3] + "</td><td>" + cells[4] +
                            "</td></tr>";
    // Searching from the previous hit makes the order count: a row that stands before its
    // predecessor is not found.
    const std::size_t found = index.find(row, at);
    EXPECT_NE(found, std::string::npos) << row << "\nin\n" << index;
    at = found == std::string::npos ? at : found;
  }
  // Again: the index is kept without --force; with it every page is written anew.
  const auto again = chxtool({"html", "games", "-o", "site"}, dir.path());
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("index.html exists"), std::string::npos) << again.err;
  dir.write("site/b.html", "old");
  // Still 1 with --force, since a.chx and index.chx are no better than before; b.html is written
  // again all the same.
  EXPECT_EQ(chxtool({"html", "games", "-o", "site", "--force"}, dir.path()).status, 1);
  EXPECT_NE(dir.read("site/b.html").find("<canvas"), std::string::npos);
}

}  // namespace
}  // namespace boardvue::chxtool::testing
