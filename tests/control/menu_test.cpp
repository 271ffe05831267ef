#include "control/main_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "control/program.h"
#include "gamefile/loader.h"
#include "platform/console.h"
#include "support/harness.h"

namespace boardvue {
namespace {

using testing::ProgramExit;
using testing::ScratchDir;
using testing::Session;
using testing::WorkingDir;

// A working directory holding the menu screen and one distinct page per support file.
struct PagesDir {
  // Must stay declared before cwd, which is initialised from its path; members are also destroyed
  // in reverse, so cwd goes first.
  ScratchDir dir;
  WorkingDir cwd{dir.path()};
  PagesDir() {
    dir.write("boardvue.ini", "MENU\n");
    dir.write("boardvue.hlp", "HELP\n");
    dir.write("boardvue.pur", "PURPOSE\n");
    dir.write("boardvue.rul", "RULES\n");
    dir.write("boardvue.$$$", "SETUP\n");
    dir.write("boardvue.idx", "INDEX\n");
    dir.write("boardvue.err", "ERRORS\n");
  }
};

void set_game_file_name(const char* name) {
  std::snprintf(game_file_name, sizeof game_file_name, "%s", name);
}

TEST(MainMenu, TypedNamesBecomeTheGameFileName) {
  struct Case {
    std::string typed;
    std::string name;
  };
  const std::string forty(40, 'a');
  // A name ends at the first blank, tab or non-ASCII byte and is cut to 40 characters; ".chx" is
  // then added unless the rest holds a dot. So forty letters plus ".chx" lose their suffix in the
  // cut and get it back. Right after a listing, "q" and "?" are names and not commands.
  const Case cases[] = {
      {"game1", "game1.chx"},
      {"GAME1.CHX", "GAME1.CHX"},
      {"game1.", "game1."},
      {"my game", "my.chx"},
      {"..\\game", "..\\game"},
      {" game1", ".chx"},
      {"q ", "q.chx"},
      {"x", "x.chx"},
      {"?\nq", "q.chx"},
      {"?\n?", "?.chx"},
      {"tab\tname", "tab.chx"},
      {"caf\xe9.chx", "caf.chx"},
      {forty + "b", forty + ".chx"},
      {forty + ".chx", forty + ".chx"},
      {std::string(120, 'z'), std::string(40, 'z') + ".chx"},
  };
  PagesDir pages;
  // Gives the "?" cases something to list; with no game file the listing would wait for a key and
  // take part of the typed name.
  pages.dir.write("one.chx", "");
  for (const Case& c : cases) {
    set_game_file_name("before.chx");
    Session session(c.typed + "\n");
    main_menu();
    EXPECT_EQ(std::string(game_file_name), c.name) << c.typed;
    // Compares addresses, not text: load_name must point at the game_file_name array itself.
    EXPECT_EQ(load_name, game_file_name) << c.typed;
  }
}

TEST(MainMenu, ShowsTheMenuScreenAndEchoesTheLine) {
  PagesDir pages;
  Session session("game1\n");
  main_menu();
  EXPECT_EQ(session.output(), "\fMENU\ngame1\n");
}

TEST(MainMenu, EmptyAnswerLoadsTheLastNameAgain) {
  PagesDir pages;
  set_game_file_name("opera.chx");
  Session session("\n");
  main_menu();
  EXPECT_EQ(load_name, game_file_name);
  EXPECT_STREQ(game_file_name, "opera.chx");
}

TEST(MainMenu, PageCommandsInEitherCaseShowTheirPageAndWaitForOneKey) {
  struct Case {
    char typed;
    std::string page;
  };
  const Case cases[] = {
      {'h', "HELP\n"},  {'H', "HELP\n"},  {'p', "PURPOSE\n"}, {'P', "PURPOSE\n"},
      {'r', "RULES\n"}, {'R', "RULES\n"}, {'e', "ERRORS\n"},  {'E', "ERRORS\n"},
      {'i', "INDEX\n"}, {'I', "INDEX\n"}, {'$', "SETUP\n"},
  };
  PagesDir pages;
  for (const Case& c : cases) {
    set_game_file_name("before.chx");
    // One key after the page; were it not taken, "k" would become the file name k.chx.
    Session session(std::string(1, c.typed) + "\nk\n");
    main_menu();
    // The key that leaves the page is not echoed. The last newline is the echo of the empty line,
    // which ends the menu with the old name kept.
    EXPECT_EQ(session.output(),
              "\fMENU\n" + std::string(1, c.typed) + "\n\f" + c.page + "\fMENU\n\n")
        << c.typed;
    EXPECT_STREQ(game_file_name, "before.chx") << c.typed;
  }
}

TEST(MainMenu, AboutCommandInEitherCase) {
  PagesDir pages;
  for (const char typed : {'v', 'V'}) {
    set_game_file_name("before.chx");
    Session session(std::string(1, typed) + "\nk\n");
    main_menu();
    const std::string& out = session.output();
    const std::string head = "\fMENU\n" + std::string(1, typed) + "\n\f";
    const std::string tail = "\fMENU\n\n";
    ASSERT_EQ(out.substr(0, head.size()), head);
    // Without this the unsigned length worked out for the page below could wrap round.
    ASSERT_GE(out.size(), head.size() + tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    const std::string page = out.substr(head.size(), out.size() - head.size() - tail.size());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(page.rfind("\n\n\n.. This program is: BoardVue " BOARDVUE_VERSION, 0), 0u) << page;
    const std::string closing = "\n\n .. press ENTER to return to MAIN MENU.\n";
    EXPECT_EQ(page.substr(page.size() - closing.size()), closing);
    // Three empty lines, the title, then five notices and the closing line, each after an
    // empty line: 16 lines, every one within the 80 columns of the text screen.
    int lines = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = page.find('\n', start)) != std::string::npos; start = end + 1) {
      ++lines;
      EXPECT_LE(end - start, 80u);
    }
    EXPECT_EQ(lines, 16);
    EXPECT_STREQ(game_file_name, "before.chx");
  }
}

TEST(MainMenu, QuitInEitherCaseEndsWithStatusZero) {
  PagesDir pages;
  for (const char typed : {'q', 'Q'}) {
    Session session(std::string(1, typed) + "\nnot read\n");
    // Stays -1 if the menu returns instead of quitting, which fails the check below.
    int status = -1;
    try {
      main_menu();
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(session.output(), "\fMENU\n" + std::string(1, typed) + "\n");
  }
}

TEST(MainMenu, ListingAsksForANameAndAnEmptyAnswerShowsTheMenuAgain) {
  PagesDir pages;
  pages.dir.write("opera.chx", "");
  const std::string listing =
      "\f--> LISTING ALL FILES SUFFIXED WITH '.CHX' IN THE CURRENT DIRECTORY <-- \n" +
      std::string(71, '-') + " \n " + std::string(5, ' ') + "opera.chx" + std::string(4 * 15, ' ') +
      " \n\n Type name of 'Chess-moves' file to be used:\n";
  // The first "?" gets an empty answer and goes back to the menu; the second gets a name, which
  // ends it.
  Session session("?\n\n?\nopera.chx\n");
  main_menu();
  EXPECT_EQ(session.output(), "\fMENU\n?\n" + listing + "\n\fMENU\n?\n" + listing + "opera.chx\n");
  EXPECT_STREQ(game_file_name, "opera.chx");
}

TEST(MainMenu, MissingPageNeedsTwoKeys) {
  PagesDir pages;
  std::filesystem::remove(pages.dir.path() / "boardvue.hlp");
  set_game_file_name("before.chx");
  // The page's own wait takes "a", the menu's takes "b"; the empty line then returns.
  Session session("h\nab\n");
  main_menu();
  EXPECT_EQ(session.output(),
            "\fMENU\nh\n\fCan't find file BOARDVUE.HLP\n... Please press ENTER to continue "
            "...\n\fMENU\n\n");
  EXPECT_STREQ(game_file_name, "before.chx");
}

TEST(MainMenu, MissingMenuFileLeavesOnlyItsMessage) {
  PagesDir pages;
  std::filesystem::remove(pages.dir.path() / "boardvue.ini");
  // The wait after the missing-file message takes "k", and the rest of the line is the menu
  // answer; were "k" left, the name would be kgame1.chx.
  Session session("kgame1\n");
  main_menu();
  EXPECT_EQ(session.output(),
            "\fCan't find file BOARDVUE.INI\n... Please press ENTER to continue ...\ngame1\n");
  EXPECT_STREQ(game_file_name, "game1.chx");
}

}  // namespace
}  // namespace boardvue
