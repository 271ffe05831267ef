// The games a search found, kept a bit each: the k-th found must be the k-th added, across
// words and blocks, runs of empty blocks and a block's last bit.
#include "control/game_set.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace boardvue {
namespace {

std::vector<std::size_t> every(std::size_t from, std::size_t to, std::size_t step) {
  std::vector<std::size_t> games;
  for (std::size_t g = from; g < to; g += step) games.push_back(g);
  return games;
}

TEST(GameSet, TheKthFoundIsTheKthAdded) {
  const struct {
    const char* what;
    std::vector<std::size_t> games;
  } cases[] = {
      {"the first game alone", {0}},
      {"a word's last bit and the next word's first", {63, 64}},
      {"a block's last game and the next block's first", {511, 512, 513}},
      {"far apart, empty blocks between", {3, 5000, 5001, 100'000, 1'000'000}},
      {"only a late game", {777'777}},
      {"every game of several blocks", every(0, 3000, 1)},
      {"every third game", every(2, 20'000, 3)},
      {"one game a block, at its end", every(511, 10'000, 512)},
  };
  for (const auto& c : cases) {
    GameSet set;
    for (const std::size_t g : c.games) set.add(g);
    ASSERT_EQ(set.size(), c.games.size()) << c.what;
    for (std::size_t k = 0; k < c.games.size(); ++k) {
      ASSERT_EQ(set.nth(k), c.games[k]) << c.what << ", entry " << k;
    }
  }
}

}  // namespace
}  // namespace boardvue
