/*
 * Runs the program as a separate process and judges it by its exit status and its text. One test
 * checks the layout of the help; the other lays out a small install by hand in a scratch prefix
 * and starts the copied executable there, to see that it finds its display.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/harness.h"

namespace boardvue::testing {
namespace {

namespace fs = std::filesystem;

TEST(Help, ListsTheOptionsApartFromEveryVariableTheProgramReads) {
  ScratchDir dir;
  const auto help = run_boardvue({"--help"}, "", dir.path());
  ASSERT_EQ(help.status, 0);
  const auto options = help.out.find("\nOptions:\n");
  const auto environment = help.out.find("\nEnvironment:\n");
  ASSERT_NE(options, std::string::npos) << help.out;
  ASSERT_NE(environment, std::string::npos) << help.out;
  for (const char* option : {"  -h, --help ", "  --version "}) {
    const auto at = help.out.find(option);
    // An option that is not found gives npos, the largest value, so it fails the second
    // comparison.
    EXPECT_TRUE(at > options && at < environment) << option << " not under Options:\n" << help.out;
  }
  for (const char* variable : {"BOARDVUE_DATA_DIR", "BOARDVUE_DISPLAY", "BOARDVUE_SNAPSHOT",
                               "BOARDVUE_TERMINAL_GRAPHICS", "BOARDVUE_TERMINAL_SEXTANTS"}) {
    // The search starts at the Environment heading, so a mention further up does not count.
    EXPECT_NE(help.out.find(variable, environment), std::string::npos) << variable;
  }
  std::istringstream lines(help.out);
  // getline drops the newline, so the limit is 79 bytes of text.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

// cmake --install --prefix puts the displays in PREFIX/lib/boardvue, wherever PREFIX is.
TEST(Install, TheDisplaysAreFoundUnderThePrefixTheProgramRunsFrom) {
  ScratchDir prefix;
  const fs::path built = BOARDVUE_EXE;
  fs::create_directories(prefix.path() / "bin");
  fs::create_directories(prefix.path() / "lib" / "boardvue");
  const auto exe = prefix.path() / "bin" / "boardvue";
  fs::copy_file(built, exe);
  fs::copy_file(built.parent_path() / "boardvue-terminal.so",
                prefix.path() / "lib" / "boardvue" / "boardvue-terminal.so");

  const auto run =
      run_command({exe.string()}, "q\n", prefix.path(), {{"BOARDVUE_DISPLAY", "terminal"}});
  // Found, it refuses to start only because standard input is a file here.
  EXPECT_EQ(run.status, 1);
  // Status 1 alone would not tell a display that was not found from one that refused to start; the
  // two messages do.
  EXPECT_EQ(run.err.find("is not installed"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("not a terminal"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace boardvue::testing
