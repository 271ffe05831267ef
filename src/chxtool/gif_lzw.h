// The LZW code stream of a GIF image, written here rather than by giflib so that a pixel
// that may be written two ways takes whichever keeps the strings long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace boardvue::chxtool {

// How a pixel may be written.
enum class Pixel : std::uint8_t {
  fixed,        // in its own colour
  clear_first,  // its own colour or transparent, which composite the same; transparent rather
  own_first,    // the same, its own colour rather
};

class GifLzw {
 public:
  // For images of (1 << code_size) colour indices, code_size 2 to 5.
  explicit GifLzw(int code_size);

  // The codes of `own`, packed as a GIF packs them (the sub-blocks left to the caller).
  std::vector<std::uint8_t> encode(const std::vector<std::uint8_t>& own,
                                   const std::vector<Pixel>& how, int transparent);

 private:
  struct Match {
    int node = 0;
    std::size_t length = 0;
  };

  int first_choice(int last, std::size_t at) const;
  Match walk(int root, std::size_t at) const;
  Match longest(std::size_t at, int previous, int& start);
  void add(int node, int c);
  void remove_last();
  void reset();
  void put(int code, int bits);

  static constexpr int max_code = 4095;      // a full table starts again, as giflib's does
  static constexpr std::size_t widest = 64;  // strings followed at once, to bound the time

  const int code_size_, colours_, clear_code_, first_;
  int next_;
  std::vector<std::uint16_t> child_, parent_;
  std::vector<std::uint8_t> pixel_;
  const std::vector<std::uint8_t>* own_ = nullptr;
  const std::vector<Pixel>* how_ = nullptr;
  int transparent_ = 0;
  std::vector<std::uint8_t> out_;
  std::uint64_t pending_ = 0;
  int pending_bits_ = 0;
};

}  // namespace boardvue::chxtool
