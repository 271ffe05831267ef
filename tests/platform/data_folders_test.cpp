/*
 * Checks how shipped data is located, from the list of folders down to one file. An environment
 * and an executable path give an ordered folder list, a separate test tells whether an executable
 * lies inside a build folder, and a name is then looked up through such a list, the first folder
 * that has it winning. The first test only compares paths and creates nothing, while the other two
 * build real trees in a scratch folder.
 */
#include "platform/data_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/harness.h"

namespace boardvue::platform {
namespace {

namespace fs = std::filesystem;

TEST(DataFolders, SearchOrderFromTheEnvironment) {
  const fs::path installed = "/opt/bv/share/boardvue";
  const fs::path home = "/home/u/.local/share/boardvue";
  const fs::path local = "/usr/local/share/boardvue", system = "/usr/share/boardvue";
  struct Case {
    const char* what;
    Environment environment;
    std::vector<fs::path> folders;
    // Rows that leave this out get an executable in /opt/bv/bin, from which the `installed` folder
    // follows: up from bin to the prefix, then share/boardvue.
    fs::path executable = "/opt/bv/bin/boardvue";
  };
  // Setting XDG_DATA_DIRS replaces both `local` and `system`, but the folder beside the executable
  // still comes last. In ":/b::rel:/a/" the pieces are "", "/b", "", "rel" and "/a/"; only the two
  // absolute ones stay, and the trailing slash leaves no trace in "/a/boardvue".
  const Case cases[] = {
      {"defaults", {{"HOME", "/home/u"}}, {home, local, system, installed}},
      {"BOARDVUE_DATA_DIR comes first and hides nothing",
       {{"HOME", "/home/u"}, {"BOARDVUE_DATA_DIR", "/mine"}},
       {"/mine", home, local, system, installed}},
      {"XDG_DATA_HOME replaces HOME's",
       {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/xdg"}},
       {"/xdg/boardvue", local, system, installed}},
      {"both",
       {{"BOARDVUE_DATA_DIR", "/mine"}, {"XDG_DATA_HOME", "/xdg"}},
       {"/mine", "/xdg/boardvue", local, system, installed}},
      {"empty counts as unset",
       {{"HOME", "/home/u"},
        {"BOARDVUE_DATA_DIR", ""},
        {"XDG_DATA_HOME", ""},
        {"XDG_DATA_DIRS", ""}},
       {home, local, system, installed}},
      {"a relative XDG_DATA_HOME is ignored",
       {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "xdg"}},
       {home, local, system, installed}},
      {"XDG_DATA_DIRS in its order, empty and relative entries dropped",
       {{"XDG_DATA_DIRS", ":/b::rel:/a/"}},
       {"/b/boardvue", "/a/boardvue", installed}},
      {"no HOME", {}, {local, system, installed}},
      {"no executable known", {{"XDG_DATA_DIRS", "/a"}}, {"/a/boardvue"}, ""},
      {"an executable under another prefix",
       {},
       {local, system, "/p/share/boardvue"},
       "/p/bin/../bin/boardvue"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(data_folders(c.environment, c.executable), c.folders) << c.what;
  }
}

TEST(DataFolders, BuildTreeIsTheFolderAndWhatIsInIt) {
  testing::ScratchDir dir;
  const auto build = dir.path() / "build";
  fs::create_directories(build / "tests");
  // This name begins with "build" too, so comparing the paths as plain strings would wrongly put
  // its program inside the build tree. Whole path components have to match.
  fs::create_directories(dir.path() / "build-asan");
  // The link stands in turn for the executable's folder and for the tree, so links must be
  // resolved on both sides. The executables themselves are never created, so the answer cannot
  // depend on their existence.
  fs::create_directory_symlink(build, dir.path() / "link");
  struct Case {
    fs::path exe, tree;
    bool inside;
  };
  const Case cases[] = {
      {build / "boardvue", build, true},
      {build / "tests" / "test_control", build, true},
      {build / "boardvue", build.string() + "/", true},
      {dir.path() / "link" / "boardvue", build, true},
      {build / "boardvue", dir.path() / "link", true},
      {dir.path() / "build-asan" / "boardvue", build, false},
      {dir.path() / "boardvue", build, false},
      {"/usr/local/bin/boardvue", build, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(in_build_tree(c.exe, c.tree), c.inside) << c.exe << " in " << c.tree;
  }
}

// Each folder is searched as the current directory is; only a name without a folder in it is
// searched for at all.
TEST(DataFolders, AGameIsTheFirstCopyOfAPlainNameInAnyCase) {
  testing::ScratchDir dir;
  const auto first = dir.path() / "first", second = dir.path() / "second";
  dir.write("first/mine.chx", "");
  dir.write("first/Dup.chx", "");
  // Two names that differ only in case need a case-sensitive file system. 'U' (0x55) sorts before
  // 'u' (0x75), so "DUP.chx" is expected for "dup.chx".
  dir.write("first/DUP.chx", "");
  dir.write("second/mine.chx", "");
  dir.write("second/opera.chx", "");
  dir.write("second/only.pgn", "");
  dir.write("second/sub/opera.chx", "");
  fs::create_directories(first / "opera.chx");  // a folder of that name is passed over
  fs::create_directories(first / "folder.chx");
  // The missing folder stands first to show that it is skipped and does not end the search.
  const std::vector<fs::path> folders = {dir.path() / "missing", first, second};
  // The table keeps only a pointer to this text, so the string must outlive the loop below.
  const std::string absolute = (second / "opera.chx").string();
  struct Case {
    const char* name;
    std::optional<fs::path> found;
  };
  const Case cases[] = {
      {"mine.chx", first / "mine.chx"},
      {"MINE.CHX", first / "mine.chx"},
      {"opera.chx", second / "opera.chx"},
      {"Opera.Chx", second / "opera.chx"},
      {"ONLY.PGN", second / "only.pgn"},
      {"dup.chx", first / "DUP.chx"},  // the least in byte order, as in the current directory
      {"folder.chx", std::nullopt},
      {"absent.chx", std::nullopt},
      {"sub/opera.chx", std::nullopt},
      {"sub\\opera.chx", std::nullopt},
      {"./opera.chx", std::nullopt},
      {absolute.c_str(), std::nullopt},
      {"..", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_in_folders(c.name, folders), c.found) << c.name;
  }
  EXPECT_EQ(find_in_folders("mine.chx", {}), std::nullopt);
}

}  // namespace
}  // namespace boardvue::platform
