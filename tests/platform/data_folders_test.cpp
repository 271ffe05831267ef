/*
 * Checks the order in which data folders are searched and the test for whether an executable lies
 * in a build tree. The search order is computed from an environment and an executable path passed
 * in as values, so those cases need no real folders or variables. The build-tree cases create real
 * folders and a symlink, since links have to be resolved there.
 */
#include "platform/data_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"

namespace boardvue::platform {
namespace {

namespace fs = std::filesystem;

TEST(DataFolders, SearchOrderFromTheEnvironment) {
  // Derived from the default executable below: /opt/bv/bin/boardvue leads to share/boardvue beside
  // its bin folder.
  const fs::path installed = "/opt/bv/share/boardvue";
  const fs::path home = "/home/u/.local/share/boardvue";
  const fs::path local = "/usr/local/share/boardvue", system = "/usr/share/boardvue";
  struct Case {
    const char* what;
    Environment environment;
    std::vector<fs::path> folders;
    // Rows that leave this out use the default; an empty path stands for an unknown executable and
    // adds no folder.
    fs::path executable = "/opt/bv/bin/boardvue";
  };
  // BOARDVUE_DATA_DIR is used as it stands, while the XDG folders get "boardvue" appended.
  // ":/b::rel:/a/" splits into two empty parts, /b, rel and /a/; only the absolute ones remain,
  // and they replace both /usr defaults.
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
  fs::create_directories(dir.path() / "build-asan");
  fs::create_directory_symlink(build, dir.path() / "link");
  struct Case {
    fs::path exe, tree;
    bool inside;
  };
  // The link appears once on the executable's side and once on the tree's. build-asan begins with
  // the same letters as build, so comparing plain text prefixes would wrongly accept it.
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

}  // namespace
}  // namespace boardvue::platform
