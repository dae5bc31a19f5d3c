// The digit sums of the two-line check and the AMSAT checksum: the weights
// of a text's bytes summed at once, and that sum taken in place of the steps
// that would add the bytes one by one.
#pragma once

#include <optional>
#include <string_view>

#include "base/steps.h"

namespace t2a {

// Far above any sum of real weights: a sum at or above it met a "%".
inline constexpr int kPercentMark = 1 << 20;

// "-" weighs 1, "+" weighs `plusWeight`, every other byte what text to
// number gives for it as a one-character text (a digit its value, others 0);
// "%", which text to number refuses, weighs kPercentMark.
int digitWeight(char c, int plusWeight);

// The sum of the weights of the text's bytes: at or above kPercentMark when
// the text holds a "%". Where SSE2 is, the bytes are weighed 16 at a time.
int sumDigitWeights(std::string_view text, int plusWeight);

// The digit sum of `text` taken at once in place of the next `steps` step
// starts, which would add its bytes one by one: when the text holds no "%",
// its sum is at most `limit` and the keyboard's hook is not due within those
// steps, they are counted (Steps::reserve) and the sum given. Otherwise
// nothing is counted and the caller begins every step. Inline: every record
// takes four.
inline std::optional<int> sumAtOnce(std::string_view text, int plusWeight, int limit, int steps) {
  const int sum = sumDigitWeights(text, plusWeight);
  if (sum >= kPercentMark || sum > limit || !Steps::reserve(steps)) return std::nullopt;
  return sum;
}

}  // namespace t2a
