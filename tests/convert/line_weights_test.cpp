// One pass over an element line gives its two-line sum and the sum of the
// texts the AMSAT checksum takes from it: the columns must be those the field
// cutter cuts those texts from, and both sums those of the step-by-step
// loops, on the fast path and on the byte-by-byte one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/steps.h"
#include "convert/block_checksum.h"
#include "convert/digit_sum.h"
#include "convert/field_cutter.h"
#include "convert/support/lines.h"

namespace t2a {
namespace {

using Weigh = LineWeights (*)(std::string_view, int);

// The texts of line `lineNumber` that the block's checksum sums; the other
// two it sums, the eccentricity and the decay rate, are taken as written.
std::vector<std::string_view> summedTexts(const ElementFields& fields, int lineNumber) {
  if (lineNumber == 1) return {fields.catalogueText(), fields.epochText, fields.setText};
  return {fields.inclinationText, fields.nodeText,   fields.perigeeText,
          fields.anomalyText,     fields.motionText, fields.revolutionText};
}

// For each of characters 1 to 68 of line `lineNumber`, whether it lies in a
// summed text: a line of zeros with a "1" in that column, cut into fields,
// holds the "1" in a summed text or not.
std::vector<bool> summedColumns(int lineNumber) {
  std::vector<bool> summed;
  for (std::size_t column = 1; column <= 68; ++column) {
    const std::string zeros(68, '0');
    const std::string marked = testing::putAt(zeros, column, "1");
    const std::string line1 = testing::elementLine(lineNumber == 1 ? marked : zeros);
    const std::string line2 = testing::elementLine(lineNumber == 2 ? marked : zeros);
    ElementFields fields;
    FieldCutter::cut(line1, line2, fields);
    int ones = 0;
    for (const std::string_view text : summedTexts(fields, lineNumber)) {
      for (const char c : text) ones += c == '1' ? 1 : 0;
    }
    summed.push_back(ones == 1);
  }
  return summed;
}

class LineWeighing : public ::testing::TestWithParam<Weigh> {
 protected:
  ~LineWeighing() override { Steps::setHook(nullptr); }
};

TEST_P(LineWeighing, SumsTheColumnsOfTheSummedFieldTexts) {
  const Weigh weigh = GetParam();
  int summedCount = 0;
  for (const int lineNumber : {1, 2}) {
    const std::vector<bool> summed = summedColumns(lineNumber);
    for (std::size_t column = 1; column <= 68; ++column) {
      const std::string line =
          testing::elementLine(testing::putAt(std::string(68, ' '), column, "7"));
      const LineWeights weights = weigh(line, lineNumber);
      EXPECT_EQ(weights.checked, 7) << "line " << lineNumber << " column " << column;
      EXPECT_EQ(weights.summed, summed[column - 1] ? 7 : 0)
          << "line " << lineNumber << " column " << column;
      summedCount += summed[column - 1] ? 1 : 0;
    }
  }
  EXPECT_EQ(summedCount, kSummedCharacters);
}

// The sums the steps would give: the two-line sum by text to number's weight
// of each character, the AMSAT sum by adding the summed characters one step
// at a time (the hook due at every step), which raises 13 at a "%".
struct StepwiseSums {
  int checked = 0;
  bool checkedPercent = false;
  int summed = 0;
  bool summedPercent = false;
};

StepwiseSums stepwiseSums(const std::string& line, const std::vector<bool>& columns) {
  StepwiseSums sums;
  std::string summedText;
  for (std::size_t i = 0; i < 68; ++i) {
    if (line[i] == '%') {
      sums.checkedPercent = true;
    } else {
      sums.checked += digitWeight(line[i], 0);
    }
    if (columns[i]) summedText += line[i];
  }
  Steps::setHook(nullptr);
  BlockChecksum checksum;
  try {
    checksum.addDigits(summedText);
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), errc::kTypeMismatch);
    sums.summedPercent = true;
  }
  sums.summed = checksum.total();
  return sums;
}

TEST_P(LineWeighing, RandomLinesWeighAsTheStepsAdd) {
  const Weigh weigh = GetParam();
  const std::vector<bool> columns[2] = {summedColumns(1), summedColumns(2)};
  const std::string alphabet = "0123456789+-. AE\x80\xff\x2f\x3a";
  std::mt19937 random(6869);
  for (int round = 0; round < 20000; ++round) {
    std::string line(69, ' ');
    for (char& c : line) c = alphabet[random() % alphabet.size()];
    // A "%" in some lines, in a summed column or not.
    if (random() % 4 == 0) line[random() % 69] = '%';
    const int lineNumber = 1 + static_cast<int>(random() % 2);
    const StepwiseSums expected = stepwiseSums(line, columns[lineNumber - 1]);
    const LineWeights weights = weigh(line, lineNumber);
    ASSERT_EQ(weights.checked >= kPercentMark, expected.checkedPercent) << line;
    ASSERT_EQ(weights.summed >= kPercentMark, expected.summedPercent) << line;
    if (!expected.checkedPercent) {
      ASSERT_EQ(weights.checked, expected.checked) << line;
    }
    if (!expected.summedPercent) {
      ASSERT_EQ(weights.summed, expected.summed) << line;
    }
  }
}

TEST_P(LineWeighing, AShortLineWeighsWhatItHolds) {
  EXPECT_EQ(GetParam()("  3+4-", 1).checked, 8);
  EXPECT_EQ(GetParam()("  3+4-", 1).summed, 3 + 2 + 4 + 1);
  EXPECT_EQ(GetParam()("", 2).checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, LineWeighing,
                         ::testing::Values(&weighElementLine, &weighElementLineByteByByte),
                         [](const auto& info) {
                           return info.param == &weighElementLine ? "AtOnce" : "ByteByByte";
                         });

}  // namespace
}  // namespace t2a
