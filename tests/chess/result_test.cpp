// The result tokens that the importer, the exporter and the game pane all read.
#include "chess/result.h"

#include <gtest/gtest.h>

#include <string_view>

namespace boardvue::chess {
namespace {

TEST(ResultToken, KnowsTheThreeResultsAndTheMarkOfNone) {
  const struct {
    std::string_view token;
    bool result, marker;
  } cases[] = {
      {"1-0", true, true},     {"0-1", true, true},
      {"1/2-1/2", true, true}, {"*", false, true},
      {"", false, false},      {"1-0 ", false, false},
      {"1/2", false, false},   {"0-0", false, false},
      {"1-1", false, false},   {"\xc2\xbd-\xc2\xbd", false, false},
      {"**", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_result(c.token), c.result) << c.token;
    EXPECT_EQ(is_termination_marker(c.token), c.marker) << c.token;
  }
}

}  // namespace
}  // namespace boardvue::chess
