/*
 * Holds the table of error meanings and the codes that open the lines of boardvue.err to the same
 * set, so that neither can gain or lose a code alone.
 */
#include "position/error_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/harness.h"

namespace boardvue {
namespace {

// The error list the program pages through explains exactly the codes the core raises.
TEST(ErrorCodes, TheErrorPageExplainsEveryCodeOfTheTable) {
  std::set<int> table;
  for (const ErrorMeaning& e : error_meanings) {
    EXPECT_TRUE(table.insert(e.code).second) << e.code << " twice";
    // A code without a text of its own would get the same fallback as -1.
    EXPECT_STRNE(error_meaning(e.code), error_meaning(-1)) << e.code;
  }
  std::set<int> page;
  std::istringstream lines(
      testing::read_file(std::filesystem::path(BOARDVUE_GAMES_DIR) / "boardvue.err"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    int code = 0;
    // A line that does not begin with a number adds nothing.
    if (words >> code) page.insert(code);
  }
  EXPECT_EQ(page, table);
  EXPECT_STREQ(error_meaning(7), "an unknown error");
}

}  // namespace
}  // namespace boardvue
