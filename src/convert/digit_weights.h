// The weights of the bytes in the two digit sums (the two-line sum and the
// AMSAT checksum), for summing a whole text at once.
#pragma once

#include <array>

namespace t2a {

// Far above any sum of real weights: a sum at or above it met a "%".
inline constexpr int kPercentMark = 1 << 20;

// "-" weighs 1, "+" weighs `plusWeight`, every other byte what text to
// number gives for it as a one-character text (a digit its value, others 0);
// "%", which text to number refuses, weighs kPercentMark.
std::array<int, 256> makeDigitWeights(int plusWeight);

}  // namespace t2a
