// The program under valgrind's memcheck: a session through the menu, pages, a listing and a
// replay forward, back and forward again, with an export.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/harness.h"

namespace boardvue::testing {
namespace {

TEST(Valgrind, MemcheckFindsNothing) {
  if (BOARDVUE_SANITIZED) GTEST_SKIP() << "a sanitizer build does not run under valgrind";
  if (!std::filesystem::exists("/usr/bin/valgrind")) GTEST_SKIP() << "valgrind is not installed";
  ScratchDir dir;
  copy_shipped_files(dir.path());
  const std::string keys = "h\nk?\nopera\n" + std::string(20, 'd') + std::string(10, 'u') +
                           std::string(5, 'd') + std::string("\0w\0x\0|", 6) + "du\x1bq\n";
  const auto run = run_command({"/usr/bin/valgrind", "--error-exitcode=99", "--leak-check=full",
                                "--errors-for-leak-kinds=definite,indirect", "-q", BOARDVUE_EXE},
                               keys, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "opera.chz"));
}

}  // namespace
}  // namespace boardvue::testing
