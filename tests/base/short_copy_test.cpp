// Short byte moves: every length each copy takes, at every offset of a
// source and a target, moves exactly those bytes.
#include "base/short_copy.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

namespace t2a {
namespace {

// The target after a copy of `n` bytes from `offset` of a patterned source
// into a target of guards, next to what it must be.
template <typename Copy>
void expectExactCopies(Copy copy, std::size_t longest) {
  std::array<char, 160> source;
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('A' + i % 53);
  for (std::size_t n = 0; n <= longest; ++n) {
    for (std::size_t offset = 0; offset < 8; ++offset) {
      std::string target(longest + 24, '.');
      copy(target.data() + offset, source.data() + offset, n);
      std::string expected(longest + 24, '.');
      expected.replace(offset, n, source.data() + offset, n);
      ASSERT_EQ(target, expected) << "n " << n << ", offset " << offset;
    }
  }
}

TEST(ShortCopy, CopiesExactlyTheBytesOfEveryLength) {
  expectExactCopies(copyUpTo32, 32);
  expectExactCopies(copyShort, 130);
}

}  // namespace
}  // namespace t2a
