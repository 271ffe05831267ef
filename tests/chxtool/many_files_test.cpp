// check, export and list over more files than the read-ahead and the report stage hold at
// once: what each says of a file, in the order given, is what it says of that file alone.
// The ThreadSanitizer build runs these, since only a long run has the threads meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tool.h"

namespace boardvue::chxtool::testing {
namespace {

// Replays that end well, with a warning and with errors, so that the reports differ.
const char* const games[] = {
    ">Open game\n1. e4 e5\n2. Nf3 Nc6\n3. Bb5\n",
    "1. e4 f6\n2. Qh5 Nc6\n",
    "1. e4 e5\n* no knight gets there\n2. Nd4\n",
    "$\nWKe1\nWQd1\nWPb7\nBKe8\n$\n1. b8=Q\n",
};

// More than the report stage queues (64) and wakes for at once (16).
constexpr int file_count = 150;

struct Command {
  const char* name;
  const char* between;  // what the run over all puts between two files' outputs
};

const Command commands[] = {{"check", ""}, {"export", "\n"}, {"list", ""}};

void PrintTo(const Command& c, std::ostream* os) {
  *os << c.name;
}

// All but the last line, the count of files that check and export end with.
std::string without_summary(const std::string& err) {
  const std::size_t end = err.empty() ? 0 : err.rfind('\n', err.size() - 2);
  return end == std::string::npos ? "" : err.substr(0, end + 1);
}

class ManyFiles : public ::testing::TestWithParam<Command> {};

TEST_P(ManyFiles, SaysOfEachFileInTurnWhatItSaysOfItAlone) {
  const Command& c = GetParam();
  ScratchDir dir;
  std::vector<std::string> all = {c.name};
  std::string out, err;
  int status = 0;
  for (int i = 0; i < file_count; ++i) {
    const std::string name = "g" + std::to_string(i) + ".chx";
    dir.write(name, games[i % std::size(games)]);
    all.push_back(name);
    const RunResult alone = chxtool({c.name, name}, dir.path());
    out += (i > 0 ? c.between : "") + alone.out;
    err += without_summary(alone.err);
    status = std::max(status, alone.status);
  }
  const RunResult together = chxtool(all, dir.path());
  EXPECT_EQ(together.status, status);
  EXPECT_EQ(together.out, out);
  EXPECT_EQ(without_summary(together.err), err);
}

INSTANTIATE_TEST_SUITE_P(Commands, ManyFiles, ::testing::ValuesIn(commands),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boardvue::chxtool::testing
