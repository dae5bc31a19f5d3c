// Short moves of bytes, for the pieces of block lines and the items written
// to a channel, which are a few dozen bytes at most: a library call would
// cost more than the move itself.
#pragma once

#include <cstddef>
#include <cstring>

namespace t2a {

// Copies `n` <= 32 bytes from `from` to `to` (not overlapping): two
// fixed-size moves that may overlap each other.
inline void copyUpTo32(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// Copies `n` bytes from `from` to `to` (not overlapping). Up to 64 bytes take
// two fixed-size moves that may overlap each other; longer runs go to memcpy.
inline void copyShort(char* to, const char* from, std::size_t n) {
  if (n > 64) {
    std::memcpy(to, from, n);
  } else if (n >= 32) {
    std::memcpy(to, from, 32);
    std::memcpy(to + n - 32, from + n - 32, 32);
  } else {
    copyUpTo32(to, from, n);
  }
}

}  // namespace t2a
