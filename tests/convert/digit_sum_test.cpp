#include "convert/digit_sum.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

namespace t2a {
namespace {

int sumOneByOne(const std::string& text, int plus) {
  int sum = 0;
  for (char c : text) sum += digitWeight(c, plus);
  return sum;
}

// The sum taken 16 bytes at a time must equal the byte-by-byte sum for every
// length (the short, the overlapping and the whole pieces), whatever byte
// stands at whatever position, for both weights of "+".
class SumDigitWeights : public ::testing::TestWithParam<int> {};

TEST_P(SumDigitWeights, EveryByteAtEveryPositionWeighsAsItsTableSays) {
  const int plus = GetParam();
  for (int length = 0; length <= 70; ++length) {
    std::string text(static_cast<size_t>(length), '7');
    EXPECT_EQ(sumDigitWeights(text, plus), sumOneByOne(text, plus)) << length;
    for (int at = 0; at < length; ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        text[static_cast<size_t>(at)] = static_cast<char>(byte);
        ASSERT_EQ(sumDigitWeights(text, plus), sumOneByOne(text, plus))
            << "length " << length << " position " << at << " byte " << byte;
      }
      text[static_cast<size_t>(at)] = '7';
    }
  }
}

TEST_P(SumDigitWeights, MixedTextsSumAsByteByByte) {
  const int plus = GetParam();
  const std::string alphabet = "0123456789+-% .Ee\x80\xff\x2f\x3a";
  std::mt19937 random(12345);
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 80, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    const int expected = sumOneByOne(text, plus);
    ASSERT_EQ(sumDigitWeights(text, plus) >= kPercentMark, expected >= kPercentMark) << text;
    if (expected < kPercentMark) {
      ASSERT_EQ(sumDigitWeights(text, plus), expected) << text;
    }
  }
}

// The longest text, its digits all in the upper halves of the 16-byte
// pieces: each half's sum runs past 16 bits.
TEST_P(SumDigitWeights, TheLongestTextSumsInFull) {
  std::string text;
  while (text.size() + 16 <= 32767) text += "        99999999";
  EXPECT_EQ(sumDigitWeights(text, GetParam()), 9 * 8 * 2047);
  EXPECT_EQ(sumDigitWeights("9" + text, GetParam()), 9 * 8 * 2047 + 9);
}

INSTANTIATE_TEST_SUITE_P(PlusWeights, SumDigitWeights, ::testing::Values(0, 2),
                         [](const auto& info) { return "Plus" + std::to_string(info.param); });

}  // namespace
}  // namespace t2a
