// Texts are fixed-size arrays; a copy into one never runs past it.
#pragma once

#include <cstddef>
#include <cstring>

namespace boardvue {

// At most `length` characters of `source`, up to its NUL, then a NUL: `target` holds
// length + 1 characters.
inline void copy_cut(char* target, const char* source, std::size_t length) {
  const std::size_t n = strnlen(source, length);
  std::memcpy(target, source, n);
  target[n] = '\0';
}

}  // namespace boardvue
