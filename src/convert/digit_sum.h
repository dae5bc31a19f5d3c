// The digit sums of the two-line check and the AMSAT checksum: the weights
// of a text's bytes summed at once, and both sums of an element line taken in
// one pass over it.
#pragma once

#include <string_view>

#include "convert/element_record.h"

namespace t2a {

// Far above any sum of real weights: a sum at or above it met a "%".
inline constexpr int kPercentMark = 1 << 20;

// "-" weighs 1, "+" weighs `plusWeight`, every other byte what text to
// number gives for it as a one-character text (a digit its value, others 0);
// "%", which text to number refuses, weighs kPercentMark.
int digitWeight(char c, int plusWeight);

// The sum of the weights of the text's bytes: at or above kPercentMark when
// the text holds a "%". The bytes are weighed 16 at a time.
int sumDigitWeights(std::string_view text, int plusWeight);

// The two sums of characters 1 to 68 of an element line: each is at or above
// kPercentMark when its characters hold a "%".
struct LineWeights {
  // Every character, "+" weighing 0: the two-line sum.
  int checked = 0;
  // The characters of the texts the AMSAT checksum sums from the line, "+"
  // weighing 2: from line 1 the catalogue number (columns 3-7), the epoch
  // (19-32) and the set number (65-68); from line 2 the inclination (9-16),
  // the node (18-25), the perigee (35-42), the anomaly (44-51), the motion
  // and the revolution (53-68).
  int summed = 0;
};

// How many characters the `summed` weights of line 1 and line 2 take
// together.
inline constexpr int kSummedCharacters = 71;

// `lineNumber` is 1 or 2. The line is weighed 16 bytes at a time; a line
// shorter than 68 characters or holding a "%" byte by byte, as the second
// form always does.
LineWeights weighElementLine(std::string_view line, int lineNumber);
LineWeights weighElementLineByteByByte(std::string_view line, int lineNumber);

struct ElementWeights {
  LineWeights line1;
  LineWeights line2;
};

// Both element lines weighed. Pure: the sums stand for the lines as long as
// they are not changed.
inline ElementWeights weighElementLines(const ElementRecord& record) {
  return {weighElementLine(record.line1, 1), weighElementLine(record.line2, 2)};
}

}  // namespace t2a
