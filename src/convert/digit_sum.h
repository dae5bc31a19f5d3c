// The digit sums of the two-line check and the AMSAT checksum: the weights
// of a text's bytes summed at once, and both sums of an element line taken in
// one pass over it.
#pragma once

#include <string_view>

#include "convert/element_record.h"

namespace t2a {

// Far above any sum of real weights: a sum at or above it met a "%".
inline constexpr int kPercentMark = 1 << 20;

// What a "+" weighs in the AMSAT checksum's sums (in the two-line sum, 0).
inline constexpr int kSummedPlusWeight = 2;

// "-" weighs 1, "+" `plusWeight`, "%" kPercentMark, other bytes their
// value as one-character texts (a digit its value, others 0).
int digitWeight(char c, int plusWeight);

// The sum of the weights of the text's bytes: at or above kPercentMark when
// the text holds a "%". The bytes are weighed 16 at a time.
int sumDigitWeights(std::string_view text, int plusWeight);

// The two sums of characters 1 to 68 of an element line: each is at or above
// kPercentMark when its characters hold a "%".
struct LineWeights {
  // Every character, "+" weighing 0: the two-line sum.
  int checked = 0;
  // The characters the AMSAT checksum sums from the line, "+" weighing 2.
  int summed = 0;
};

// How many characters the `summed` weights of line 1 and line 2 take
// together.
inline constexpr int kSummedCharacters = 71;

// `lineNumber` is 1 or 2; the second form weighs byte by byte.
LineWeights weighElementLine(std::string_view line, int lineNumber);
LineWeights weighElementLineByteByByte(std::string_view line, int lineNumber);

struct ElementWeights {
  LineWeights line1;
  LineWeights line2;
  // How many characters the `summed` weights take together.
  int summedCharacters = kSummedCharacters;
};

// Both element lines weighed. Pure: the sums stand for the lines as long as
// they are not changed.
inline ElementWeights weighElementLines(const ElementRecord& record) {
  return {weighElementLine(record.line1, 1), weighElementLine(record.line2, 2)};
}

// The same sums of texts made from another form (ElementTexts): only the
// `summed` weights, of the texts the AMSAT checksum sums from each line.
ElementWeights weighElementTexts(const ElementTexts& texts);

}  // namespace t2a
