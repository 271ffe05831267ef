// A PGN file of one game that cannot be replayed says why before the menu comes back.
#include <gtest/gtest.h>

#include <string>

#include "support/harness.h"

namespace boardvue::testing {
namespace {

TEST(ChooserRefusal, AOneGameFileSaysWhyItsGameCannotBeReplayedWhole) {
  const std::string queen =
      "[White \"Ann\"]\n[FEN \"r3k3/1P6/8/8/8/8/8/3QK3 w - - 0 1\"]\n1. Kf2 Kf7 2. bxa8=Q *\n";
  const struct {
    const char* name;
    std::string content;
    std::string said;
  } cases[] = {
      // A reason longer than the text screen's line is wrapped at a blank.
      {"queen.pgn", queen,
       ".. Game 1 of queen.pgn cannot be replayed ..\n"
       ".. 2. bxa8=Q: a game file cannot hold a second queen ..\n"
       "... Please press ENTER key to continue ...\n"},
      {"nul.pgn", "[White \"A\"]\n1. e4 " + std::string(1, '\0') + " e5 *\n",
       ".. Game 1 of nul.pgn cannot be replayed ..\n"
       ".. line 2: a NUL byte: the game is not text ..\n"},
      {"fen.pgn", "[FEN \"8/8/8 w - - 0 1\"]\n1. e4 *\n",
       ".. the FEN cannot be read: the piece placement does not describe eight ..\n"
       ".. ranks of eight squares ..\n"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    copy_shipped_files(dir.path());
    dir.write(c.name, c.content);
    const RunResult r =
        run_boardvue({c.name}, "\nq\n", dir.path(), {{"BOARDVUE_SNAPSHOT", "shot"}});
    EXPECT_EQ(r.status, 0) << c.name << r.err;
    const std::size_t said = r.out.find(c.said);
    EXPECT_NE(said, std::string::npos) << c.name << "\n" << r.out;
    // Then the menu, after the key.
    EXPECT_NE(r.out.find("Command or game file:", said), std::string::npos) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot-0001.png")) << c.name << " replayed";
  }
}

}  // namespace
}  // namespace boardvue::testing
