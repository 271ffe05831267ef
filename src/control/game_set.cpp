/*
 * Keeps the found games as a bitmap with a running count per block, so a lookup skips whole
 * blocks, then words, then bits.
 */
#include "control/game_set.h"

#include <algorithm>
#include <bit>

namespace boardvue {

void GameSet::add(std::size_t game) {
  const std::size_t word = game / 64;
  if (bits_.size() <= word) bits_.resize(word + 1);
  // Runs before size_ grows, so a block's count leaves out its own games; blocks passed over get
  // the same count.
  while (before_.size() <= word / words_per_block) {
    before_.push_back(static_cast<std::uint32_t>(size_));
  }
  bits_[word] |= std::uint64_t{1} << (game % 64);
  ++size_;
}

std::size_t GameSet::nth(std::size_t k) const {
  // The last block with no more than k found before it holds the k-th.
  const auto block = std::upper_bound(before_.begin(), before_.end(), k) - before_.begin() - 1;
  // With games 3, 70 and 600, before_ is {0, 2}: k = 2 picks block 1, left 0, and word 9 gives 576
  // + 24.
  std::size_t left = k - before_[static_cast<std::size_t>(block)];
  for (std::size_t w = static_cast<std::size_t>(block) * words_per_block;; ++w) {
    std::uint64_t bits = bits_[w];
    const auto here = static_cast<std::size_t>(std::popcount(bits));
    if (left >= here) {
      left -= here;
      continue;
    }
    for (; left > 0; --left) bits &= bits - 1;
    return w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
  }
}

}  // namespace boardvue
