// The weights of the bytes in the two digit sums (the two-line sum and the
// AMSAT checksum), for summing a whole text at once.
#pragma once

#include <array>
#include <string_view>

namespace t2a {

// Far above any sum of real weights: a sum at or above it met a "%".
inline constexpr int kPercentMark = 1 << 20;

// "-" weighs 1, "+" weighs `plusWeight`, every other byte what text to
// number gives for it as a one-character text (a digit its value, others 0);
// "%", which text to number refuses, weighs kPercentMark.
std::array<int, 256> makeDigitWeights(int plusWeight);

// The sum of the weights of the text's bytes, `weights` being
// makeDigitWeights(plusWeight): at or above kPercentMark when the text holds
// a "%". Texts of 4 bytes or more are weighed 16 bytes at a time.
int sumDigitWeights(std::string_view text, int plusWeight, const std::array<int, 256>& weights);

}  // namespace t2a
