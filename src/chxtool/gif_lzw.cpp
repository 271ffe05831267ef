#include "chxtool/gif_lzw.h"

#include <array>
#include <bit>
#include <utility>

namespace boardvue::chxtool {

GifLzw::GifLzw(int code_size)
    : code_size_(code_size),
      colours_(1 << code_size),
      clear_code_(colours_),
      first_(colours_ + 2),
      next_(first_),
      child_(static_cast<std::size_t>(max_code + 1) * colours_, 0),
      parent_(max_code + 1, 0),
      pixel_(max_code + 1, 0) {
  for (int c = 0; c < colours_; ++c) pixel_[c] = static_cast<std::uint8_t>(c);
}

// A string already in the table takes a code all the same, as the decoder gives it one; the
// lookups keep finding the first.
void GifLzw::add(int node, int c) {
  std::uint16_t& link = child_[static_cast<std::size_t>(node) * colours_ + c];
  if (link == 0) link = static_cast<std::uint16_t>(next_);
  parent_[next_] = static_cast<std::uint16_t>(node);
  pixel_[next_] = static_cast<std::uint8_t>(c);
  ++next_;
}

void GifLzw::remove_last() {
  --next_;
  std::uint16_t& link = child_[static_cast<std::size_t>(parent_[next_]) * colours_ + pixel_[next_]];
  if (link == next_) link = 0;
}

// Unlinks only the codes added: most images use a small part of the table.
void GifLzw::reset() {
  while (next_ > first_) remove_last();
}

void GifLzw::put(int code, int bits) {
  pending_ |= static_cast<std::uint64_t>(code) << pending_bits_;
  for (pending_bits_ += bits; pending_bits_ >= 8; pending_bits_ -= 8) {
    out_.push_back(static_cast<std::uint8_t>(pending_));
    pending_ >>= 8;
  }
}

// What a free pixel at `at` is tried as first, after a string ending in `last`: the run it
// continues (a run of one value makes the longest strings), else its own preference.
int GifLzw::first_choice(int last, std::size_t at) const {
  const int own = (*own_)[at];
  if (last == own || last == transparent_) return last;
  return (*how_)[at] == Pixel::own_first ? own : transparent_;
}

// The longest string in the table that the pixels from `at` can spell, starting with `root`.
GifLzw::Match GifLzw::walk(int root, std::size_t at) const {
  const std::vector<std::uint8_t>& own = *own_;
  const std::vector<Pixel>& how = *how_;
  std::array<std::uint16_t, widest> a, b;
  std::uint16_t* frontier = a.data();
  std::uint16_t* next = b.data();
  frontier[0] = static_cast<std::uint16_t>(root);
  std::size_t n = 1, length = 1;
  const auto child = [&](int node, int c) {
    return child_[static_cast<std::size_t>(node) * colours_ + c];
  };
  for (; at + length < own.size(); ++length) {
    const std::size_t i = at + length;
    const int c = own[i];
    if (how[i] == Pixel::fixed) {
      std::size_t m = 0;
      for (std::size_t j = 0; j < n; ++j)
        if (const std::uint16_t k = child(frontier[j], c); k != 0) next[m++] = k;
      if (m == 0) break;
      std::swap(frontier, next);
      n = m;
      continue;
    }
    // Both ways, each string's preferred one first: the first string left is the one taken.
    std::size_t m = 0;
    for (std::size_t j = 0; j < n && m < widest; ++j) {
      const int first = first_choice(pixel_[frontier[j]], i);
      if (const std::uint16_t k = child(frontier[j], first); k != 0) next[m++] = k;
      if (m == widest) break;
      if (const std::uint16_t k = child(frontier[j], first == c ? transparent_ : c); k != 0)
        next[m++] = k;
    }
    if (m == 0) break;
    std::swap(frontier, next);
    n = m;
  }
  return {frontier[0], length};
}

// The longest string from `at` after the string `previous` (-1: none), and the first pixel
// it is written with.
GifLzw::Match GifLzw::longest(std::size_t at, int previous, int& start) {
  const int own = (*own_)[at];
  const bool free = (*how_)[at] != Pixel::fixed;
  const int first = free ? first_choice(previous >= 0 ? pixel_[previous] : -1, at) : own;
  const int choices[2] = {first, first == own ? transparent_ : own};
  Match best;
  for (int k = 0; k < (free ? 2 : 1); ++k) {
    // The entry this string's first pixel makes, which the string itself may use.
    if (previous >= 0) add(previous, choices[k]);
    const Match m = walk(choices[k], at);
    if (previous >= 0) remove_last();
    if (m.length > best.length) best = m, start = choices[k];
  }
  return best;
}

std::vector<std::uint8_t> GifLzw::encode(const std::vector<std::uint8_t>& own,
                                         const std::vector<Pixel>& how, int transparent) {
  own_ = &own;
  how_ = &how;
  transparent_ = transparent;
  out_.clear();
  pending_ = 0;
  pending_bits_ = 0;
  reset();
  // A code has the bits of the highest the decoder may meet: the entry it is about to make.
  const auto bits = [](int code) { return static_cast<int>(std::bit_width(unsigned(code))); };
  put(clear_code_, code_size_ + 1);
  int previous = -1;  // the string just written, whose entry waits for the next one's start
  for (std::size_t at = 0; at < own.size();) {
    if (previous >= 0 && next_ == max_code) {
      put(clear_code_, bits(next_ - 1));
      reset();
      previous = -1;
    }
    int start = 0;
    const Match best = longest(at, previous, start);
    if (previous >= 0) add(previous, start);
    put(best.node, bits(next_ - 1));
    previous = best.node;
    at += best.length;
  }
  // No entry comes before the end code: it takes the bits the next code would.
  put(clear_code_ + 1, bits(previous >= 0 ? next_ : next_ - 1));
  if (pending_bits_ > 0) put(0, 8 - pending_bits_);
  return out_;
}

}  // namespace boardvue::chxtool
