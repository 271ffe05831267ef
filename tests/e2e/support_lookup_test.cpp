// Where the support files and the games come from: the current directory first; for the
// installed program then its data folders; for the program in its build tree nowhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shipped_files.h"
#include "support/harness.h"

namespace boardvue::testing {
namespace {

namespace fs = std::filesystem;
using Environment = std::map<std::string, std::string>;

// Every page of the menu, with a key for each page break and one after each page.
const std::string every_page = "h\nkp\nkr\nk$\nki\nkke\nkkkq\n";

// The first `count` lines of a text, or all of it.
std::string first_lines(const std::string& text, int count) {
  std::size_t end = 0;
  for (int k = 0; k < count && end < text.size(); ++k) {
    const auto line_end = text.find('\n', end);
    end = line_end == std::string::npos ? text.size() : line_end + 1;
  }
  return text.substr(0, end);
}

// The page the help command shows: what the screen holds between its clearing and the next.
std::string help_page(const std::string& out) {
  const auto start = out.find("h\n\f");
  if (start == std::string::npos) return "<no help page> " + out;
  const auto end = out.find('\f', start + 3);
  return out.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

// One install for the suite, as a user's cmake --install --prefix makes it.
class InstalledProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new ScratchDir;
    const auto install = install_build(prefix_->path());
    ASSERT_EQ(install.status, 0) << install.out << install.err;
  }
  static void TearDownTestSuite() { delete prefix_; }

  static fs::path exe() { return prefix_->path() / "bin" / "boardvue"; }
  static fs::path installed_data() { return prefix_->path() / "share" / "boardvue"; }

  // The user's folder holds game files only.
  void SetUp() override {
    for (const char* game : shipped_sample_games) {
      fs::copy_file(fs::path(BOARDVUE_GAMES_DIR) / game, games_.path() / game);
    }
  }

  // A user with no data folders of their own, whatever the machine has.
  Environment plain_environment() const {
    fs::create_directories(user_.path() / "home");
    return {{"HOME", (user_.path() / "home").string()},
            {"XDG_DATA_HOME", ""},
            {"XDG_DATA_DIRS", (user_.path() / "none").string()},
            {"BOARDVUE_DATA_DIR", ""}};
  }

  RunResult run_installed(const std::string& keys, Environment environment = {}) const {
    auto variables = plain_environment();
    for (const auto& [name, value] : environment) variables[name] = value;
    return run_command({exe().string()}, keys, games_.path(), variables);
  }

  static ScratchDir* prefix_;
  ScratchDir games_, user_;
};

ScratchDir* InstalledProgram::prefix_ = nullptr;

TEST_F(InstalledProgram, ShowsTheMenuAndEveryPageFromItsDataFolder) {
  const auto installed = run_installed(every_page);
  EXPECT_EQ(installed.status, 0) << installed.err;
  EXPECT_EQ(installed.out.find("Can't find file"), std::string::npos) << installed.out;
  // Each page as its file reads, up to its first page break.
  const std::map<std::string, int> first_page = {{"boardvue.idx", 21}, {"boardvue.err", 22}};
  for (const char* name : shipped_support_files) {
    const auto text = read_file(installed_data() / name);
    ASSERT_FALSE(text.empty()) << name;
    const auto lines = first_page.count(name) ? first_page.at(name) : 1000;
    EXPECT_NE(installed.out.find("\f" + first_lines(text, lines)), std::string::npos) << name;
  }

  // Screen for screen what the built program shows with those files in the current directory.
  ScratchDir beside;
  for (const auto& entry : fs::directory_iterator(games_.path())) {
    fs::copy_file(entry.path(), beside.path() / entry.path().filename());
  }
  for (const char* name : shipped_support_files) {
    fs::copy_file(installed_data() / name, beside.path() / name);
  }
  EXPECT_EQ(installed.out, run_boardvue({}, every_page, beside.path()).out);
}

TEST_F(InstalledProgram, APageInTheCurrentDirectoryComesFirst) {
  games_.write("boardvue.hlp", "OUR OWN HELP\n");
  const auto run = run_installed("h\nkq\n");
  const auto menu = read_file(installed_data() / "boardvue.ini");
  EXPECT_EQ(run.out, "\f" + menu + "h\n\fOUR OWN HELP\n\f" + menu + "q\n");
}

TEST_F(InstalledProgram, DataFoldersInTheirOrder) {
  const char* own = "own";
  const char* xdg = "xdg/boardvue";
  const char* home = "home/.local/share/boardvue";
  const char* system = "system/boardvue";
  const char* installed = "installed";
  struct Case {
    const char* what;
    Environment environment;  // "@" stands for the folder the case's folders are in
    std::vector<const char*> holding_help;
    const char* shown;
  };
  const Case cases[] = {
      {"none of the user's: the installed copy", {}, {}, installed},
      {"HOME's data folder", {}, {home}, home},
      {"XDG_DATA_HOME's hides HOME's", {{"XDG_DATA_HOME", "@/xdg"}}, {home, xdg}, xdg},
      {"with XDG_DATA_HOME set, HOME's is not searched",
       {{"XDG_DATA_HOME", "@/xdg"}},
       {home},
       installed},
      {"BOARDVUE_DATA_DIR before XDG_DATA_HOME",
       {{"BOARDVUE_DATA_DIR", "@/own"}, {"XDG_DATA_HOME", "@/xdg"}},
       {own, xdg},
       own},
      {"BOARDVUE_DATA_DIR before HOME's", {{"BOARDVUE_DATA_DIR", "@/own"}}, {own, home}, own},
      {"BOARDVUE_DATA_DIR without the page hides nothing",
       {{"BOARDVUE_DATA_DIR", "@/own"}, {"XDG_DATA_HOME", "@/xdg"}},
       {xdg},
       xdg},
      {"XDG_DATA_HOME before XDG_DATA_DIRS",
       {{"XDG_DATA_HOME", "@/xdg"}, {"XDG_DATA_DIRS", "@/none:@/system"}},
       {xdg, system},
       xdg},
      {"XDG_DATA_DIRS before the installed copy",
       {{"XDG_DATA_DIRS", "@/none:@/system"}},
       {system},
       system},
  };
  for (const Case& c : cases) {
    ScratchDir folders;
    fs::create_directories(folders.path() / own);
    for (const char* folder : c.holding_help) {
      folders.write(std::string(folder) + "/boardvue.hlp",
                    std::string("HELP FROM ") + folder + "\n");
    }
    Environment environment = {{"HOME", (folders.path() / "home").string()}};
    for (auto [name, value] : c.environment) {
      for (auto at = value.find('@'); at != std::string::npos; at = value.find('@', at)) {
        value.replace(at, 1, folders.path().string());
      }
      environment[name] = value;
    }
    const std::string page = c.shown == installed ? read_file(installed_data() / "boardvue.hlp")
                                                  : std::string("HELP FROM ") + c.shown + "\n";
    const auto run = run_installed("h\nkq\n", environment);
    EXPECT_EQ(help_page(run.out), page) << c.what;
  }
}

// Where no copy is found, the message and its key wait are those of a missing file as ever;
// the program in its build tree finds none whatever the environment names.
TEST_F(InstalledProgram, NoCopyFoundGivesTheMissingFileMessage) {
  const std::string no_menu =
      "\fCan't find file BOARDVUE.INI\n... Please press ENTER to continue ...\n";
  const std::string no_help =
      "\fCan't find file BOARDVUE.HLP\n... Please press ENTER to continue ...\n";
  const std::string expected = no_menu + "h\n" + no_help + no_menu + "q\n";
  const std::string keys = "kh\nkkkq\n";

  const auto share = installed_data().parent_path().string();
  const Environment pointing_at_copies = {{"BOARDVUE_DATA_DIR", installed_data().string()},
                                          {"XDG_DATA_HOME", share},
                                          {"XDG_DATA_DIRS", share}};
  const auto built = run_boardvue({}, keys, games_.path(), pointing_at_copies);
  EXPECT_EQ(built.out, expected) << "the program in the build tree";

  // Installed without its data: only the program in a prefix of its own.
  ScratchDir bare;
  fs::create_directories(bare.path() / "bin");
  fs::copy_file(exe(), bare.path() / "bin" / "boardvue");
  const auto alone = run_command({(bare.path() / "bin" / "boardvue").string()}, keys, games_.path(),
                                 plain_environment());
  EXPECT_EQ(alone.out, expected) << "an installed program with no copy anywhere";
}

// A game, or a PGN file, named on the command line or at the menu: the copy in the current
// directory, else the first in the data folders (where the sample games are installed), for a
// name with no folder in it only. What the export writes goes to the current directory.
class InstalledGames : public InstalledProgram {
 protected:
  // `args` and `keys` in `folder`, the first screen of a replay kept as shots_/shot-0001.txt.
  RunResult run_in(const ScratchDir& folder, const std::vector<std::string>& args,
                   const std::string& keys, Environment environment = {}) const {
    auto variables = plain_environment();
    variables["BOARDVUE_SNAPSHOT"] = (shots_.path() / "shot").string();
    for (const auto& [name, value] : environment) variables[name] = value;
    std::vector<std::string> command = {exe().string()};
    command.insert(command.end(), args.begin(), args.end());
    return run_command(command, keys, folder.path(), variables);
  }
  std::string first_screen() const { return read_file(shots_.path() / "shot-0001.txt"); }

  ScratchDir empty_, own_, shots_;
};

const std::string escape = "\x1b";
const std::string ctrl_home("\0w", 2);

TEST_F(InstalledGames, AGameTheCurrentDirectoryLacksIsTheFirstCopyInTheDataFolders) {
  constexpr char opera_title[] = "Morphy - Duke Karl & Count Isouard";
  struct Case {
    const char* what;
    const char* name;
    bool typed;             // at the menu, else on the command line
    const char* in_folder;  // the title of an opera.chx in the current directory
    const char* in_own;     // ... and in BOARDVUE_DATA_DIR
    const char* shown;      // the title the replay shows; null: the file is not found
  };
  const Case cases[] = {
      {"the installed sample", "opera.chx", false, nullptr, nullptr, opera_title},
      {"typed at the menu, in another case", "OPERA", true, nullptr, nullptr, opera_title},
      {"typed with its extension", "Opera.Chx", true, nullptr, nullptr, opera_title},
      {"the current directory's comes first", "opera.chx", false, "OURS", "OWN", "OURS"},
      {"then the data folders in their order", "opera", true, nullptr, "OWN", "OWN"},
      {"a name with a folder is not searched for", "./opera.chx", false, nullptr, nullptr, nullptr},
      {"nor is one in a folder the current directory lacks", "games/opera.chx", false, nullptr,
       nullptr, nullptr},
      {"nor an absolute one", "/nowhere/opera.chx", false, nullptr, nullptr, nullptr},
      {"a game found nowhere", "absent.chx", false, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    ScratchDir folder, own;
    if (c.in_folder) folder.write("opera.chx", std::string(">") + c.in_folder + "\n1. e4 e5\n");
    if (c.in_own) own.write("opera.chx", std::string(">") + c.in_own + "\n1. e4 e5\n");
    fs::remove(shots_.path() / "shot-0001.txt");
    const std::vector<std::string> args =
        c.typed ? std::vector<std::string>{} : std::vector<std::string>{c.name};
    const std::string keys = (c.typed ? std::string(c.name) + "\n" : "") + escape + "q\n";
    const auto run = run_in(folder, args, keys, {{"BOARDVUE_DATA_DIR", own.path().string()}});
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
    if (c.shown) {
      EXPECT_EQ(run.out.find("Can't find file"), std::string::npos) << c.what << ": " << run.out;
      EXPECT_NE(first_screen().find(c.shown), std::string::npos) << c.what << ":\n"
                                                                 << first_screen();
    } else {
      EXPECT_NE(run.out.find(std::string("Can't find file -> ") + c.name), std::string::npos)
          << c.what << ": " << run.out;
      EXPECT_FALSE(fs::exists(shots_.path() / "shot-0001.txt")) << c.what;
    }
  }
}

TEST_F(InstalledGames, TheExportOfAnInstalledGameGoesToTheCurrentDirectory) {
  const auto installed_before = read_file(installed_data() / "opera.chx");
  const auto run = run_in(empty_, {}, "opera\n" + std::string(3, 'd') + ctrl_home + escape + "q\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(empty_.read("opera.chz").find("Pe2-e4"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(installed_data() / "opera.chz"));
  EXPECT_EQ(read_file(installed_data() / "opera.chx"), installed_before);
}

TEST_F(InstalledGames, TheListingStillShowsTheCurrentDirectoryOnly) {
  empty_.write("mine.chx", "1. e4 e5\n");
  const auto run = run_in(empty_, {}, "?\n\nq\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("mine.chx"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("opera.chx"), std::string::npos) << run.out;
}

// A PGN file in a data folder opens its page; its games' exports and the way back to the page
// keep to the name as typed, in the current directory.
TEST_F(InstalledGames, APgnFileTheCurrentDirectoryLacksIsFoundInTheDataFolders) {
  own_.write("two.pgn",
             "[White \"First\"][Black \"One\"]\n1. e4 e5 2. Nf3 *\n\n"
             "[White \"Second\"][Black \"Two\"]\n1. d4 d5 *\n");
  const auto run =
      run_in(empty_, {"TWO.PGN"}, "1\n" + std::string(3, 'd') + ctrl_home + escape + "\n\nq\n",
             {{"BOARDVUE_DATA_DIR", own_.path().string()}});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto page = run.out.find("--> GAMES IN TWO.PGN <--");
  ASSERT_NE(page, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("First - One"), std::string::npos) << run.out;
  // ENTER at the menu loads the PGN again: its page comes back.
  const auto menu = run.out.rfind("Command or game file:");
  ASSERT_NE(menu, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--> GAMES IN TWO.PGN <--", menu), std::string::npos) << run.out;
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(empty_.path())) {
    written.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(written.size(), 1u) << run.out;
  EXPECT_NE(empty_.read(written[0]).find("Pe2-e4"), std::string::npos) << written[0];
  EXPECT_FALSE(fs::exists(own_.path() / written[0]));
}

// The program in its build tree keeps to the current directory for games too.
TEST_F(InstalledGames, TheBuiltProgramLooksForGamesInTheCurrentDirectoryOnly) {
  for (const char* name : {"opera.chx", "two.pgn"}) {
    own_.write("two.pgn", "[White \"First\"]\n1. e4 e5 *\n\n[White \"Second\"]\n1. d4 d5 *\n");
    const auto run = run_boardvue({name}, escape + "q\n", empty_.path(),
                                  {{"BOARDVUE_DATA_DIR", own_.path().string()},
                                   {"XDG_DATA_DIRS", installed_data().parent_path().string()}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(std::string("Can't find file -> ") + name), std::string::npos)
        << run.out;
  }
}

}  // namespace
}  // namespace boardvue::testing
