// Standard output that cannot be written (a full disk) is a failure the program says, not a
// run that seems to have gone well.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.h"

namespace boardvue::testing {
namespace {

struct Case {
  const char* what;
  std::vector<std::string> args;
  // Input handed to the program. The menu and replay rows need it to get as far as drawing; the
  // two option rows give none.
  std::string keys;
  const char* message;
};

const Case cases[] = {
    {"the help", {"--help"}, "", "boardvue: cannot write the help to standard output: "},
    {"the version", {"--version"}, "", "boardvue: cannot write the version to standard output: "},
    {"the menu", {}, "q", "boardvue: cannot write to standard output: "},
    {"a replay", {"opera.chx"}, "ddddd", "boardvue: cannot write to standard output: "},
};

TEST(UnwritableOutput, EndsWithStatusOneAndAMessage) {
  ScratchDir dir;
  copy_shipped_files(dir.path());
  for (const Case& c : cases) {
    for (const char* display : {"headless", "text"}) {
      // With `sh -c`, the word after the script becomes `$0`, here the program, and the appended
      // words become `"$@"`, so arguments pass unsplit. `exec` puts the program in the shell's
      // place, so the status read below is its own.
      std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/full",
                                          BOARDVUE_EXE};
      command.insert(command.end(), c.args.begin(), c.args.end());
      const auto r = run_command(command, c.keys, dir.path(), {{"BOARDVUE_DISPLAY", display}});
      EXPECT_EQ(r.status, 1) << c.what << ", " << display << ": " << r.err;
      // Writes to /dev/full fail with ENOSPC, whose text ends the message. Comparing all of
      // standard error also rules out a second complaint.
      EXPECT_EQ(r.err, std::string(c.message) + "No space left on device\n")
          << c.what << ", " << display;
    }
  }
}

}  // namespace
}  // namespace boardvue::testing
