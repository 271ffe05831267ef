// A whole session changes nothing but the export files; an export that cannot be written
// harms nothing and says nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "support/harness.h"

namespace boardvue::testing {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const auto name = fs::relative(entry.path(), dir).string();
    files[name] = entry.is_regular_file() ? read_file(entry.path()) : "<not a file>";
  }
  return files;
}

int lines_of(const fs::path& file) {
  const std::string text = read_file(file);
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The keys a page takes: its page breaks, then the menu's own wait.
std::string page(char command, int breaks) {
  return std::string{command, '\n'} + std::string(breaks + 1, 'k');
}

TEST(NothingLost, AWholeSessionWritesOnlyTheExports) {
  ScratchDir dir;
  copy_shipped_files(dir.path());
  const auto before = contents(dir.path());
  const std::string export_key("\0w", 2);
  std::string keys = page('h', 0) + page('p', 0) + page('r', 0) + page('$', 0) + page('v', 0) +
                     page('i', lines_of(dir.path() / "boardvue.idx") / 22) +
                     page('e', lines_of(dir.path() / "boardvue.err") / 23);
  keys += "?\nopera\n" + std::string(12, 'd') + export_key + "uuu" + "dd" + export_key + "\x1b";
  keys += "century\n" + std::string(30, 'd') + std::string(5, 'u') + export_key + "\x1b";
  keys += "\n" + std::string(5, 'd') + "\x1b";  // the empty answer loads the export just written
  keys += "q\n";
  const auto run = run_boardvue({}, keys, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.find("Can't find file"), std::string::npos) << run.out;

  auto after = contents(dir.path());
  ASSERT_EQ(after.count("opera.chz"), 1u);
  ASSERT_EQ(after.count("century.chz"), 1u);
  EXPECT_EQ(after["opera.chz"].rfind("* dummy  \r\n", 0), 0u);
  after.erase("opera.chz");
  after.erase("century.chz");
  EXPECT_EQ(after, before);
}

// Runs the program as an ordinary user, so that permissions hold even when tests run as root.
RunResult run_unprivileged(const std::string& keys, const fs::path& cwd) {
  if (::geteuid() != 0) return run_boardvue({}, keys, cwd);
  return run_command(
      {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", BOARDVUE_EXE}, keys,
      cwd);
}

TEST(NothingLost, AnExportThatCannotBeWrittenFailsSilently) {
  const std::string keys = std::string("opera\n") + "dddd" + std::string("\0w", 2) + "\x1bq\n";
  for (const bool read_only_file : {false, true}) {
    ScratchDir dir;
    copy_shipped_files(dir.path());
    if (read_only_file) {
      dir.write("opera.chz", "kept\r\n");
      fs::permissions(dir.path() / "opera.chz",
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      fs::permissions(dir.path(), fs::perms::all);
    } else {
      fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    }
    const auto before = contents(dir.path());
    const auto run = run_unprivileged(keys, dir.path());
    EXPECT_EQ(run.status, 0) << read_only_file << run.err;
    EXPECT_EQ(run.err, "") << read_only_file;
    EXPECT_EQ(contents(dir.path()), before) << read_only_file;
    EXPECT_NE(run.out.find("q\n"), std::string::npos) << "the session reached the menu again";
  }
}

}  // namespace
}  // namespace boardvue::testing
