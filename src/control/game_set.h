// The games of a file that a search found, a bit each: a file of millions of games, every one
// found, keeps its list in an eighth of a byte a game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace boardvue {

class GameSet {
 public:
  // Games are added in increasing order, each once.
  void add(std::size_t game);
  std::size_t size() const { return size_; }
  // The k-th game found, counting from 0; k < size().
  std::size_t nth(std::size_t k) const;

 private:
  static constexpr std::size_t words_per_block = 8;  // 512 games
  std::vector<std::uint64_t> bits_;
  // How many were found before each block: the k-th is looked up, not counted up to.
  std::vector<std::uint32_t> before_;
  std::size_t size_ = 0;
};

}  // namespace boardvue
