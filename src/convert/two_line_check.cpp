#include "convert/two_line_check.h"

#include "base/steps.h"
#include "numtext/number_parser.h"

namespace t2a {

namespace {

// Characters 1 to 68 of an element line are summed; character 69 is the
// check character.
constexpr int kSummedLength = 68;
constexpr int kMaxSum = 9 * kSummedLength;

// The steps of one line's test, from the one that takes a character.
constexpr int kMinusOffset = 10;    // 470 / 520
constexpr int kOtherOffset = 20;    // 480 / 530
constexpr int kNextOffset = 30;     // 490 / 540
constexpr int kCompareOffset = 40;  // 500 / 550

// The last character of the number text of a sum from 0 to 612.
char lastCharacterOfSum(int sum) {
  return static_cast<char>('0' + static_cast<unsigned>(sum) % 10);
}

// The sum with each character's steps begun, from taking it to moving on.
[[gnu::noinline]] int sumStepByStep(std::string_view summed, int firstStep) {
  int sum = 0;
  for (const char c : summed) {
    // Taking a character (460) and moving on (490) cannot fail.
    Steps::resume(firstStep);
    if (c == '-') {
      Steps::begin(firstStep + kMinusOffset);
      sum += 1;
    } else {
      Steps::begin(firstStep + kOtherOffset);
      sum += static_cast<int>(NumberParser::parse(std::string_view(&c, 1)));
    }
    Steps::resume(firstStep + kNextOffset);
  }
  return sum;
}

// One line's test: `weighed`, its characters' sum ("%" above any real one),
// stands for the loop's steps while none is due.
[[gnu::always_inline]] inline bool checksumOk(std::string_view line, int weighed, int firstStep) {
  const int sum = Steps::atOnceOrEach(
      kSummedLength, weighed <= kMaxSum, [weighed] { return weighed; },
      [&] { return sumStepByStep(line.substr(0, kSummedLength), firstStep); });
  Steps::begin(firstStep + kCompareOffset);
  return lastCharacterOfSum(sum) == line.back();
}

}  // namespace

std::string_view TwoLineCheck::blockName(const ElementRecord& record, const ElementWeights& weights,
                                         ScreenOutput& console, BlockChecksum& checksum) {
  const bool passed = checksumOk(record.line1, weights.line1.checked, 460) &&
                      checksumOk(record.line2, weights.line2.checked, 510);
  if (passed) {
    Steps::begin(580);
    return record.nameLine;
  }
  Steps::begin(560);
  console.write("checksum error in ");
  console.write(record.nameLine);
  console.write(" - flagged");
  console.endLine();
  Steps::begin(570);
  const std::string_view flagged = checksum.flag(record.nameLine);
  Steps::begin(580);
  return flagged;
}

}  // namespace t2a
