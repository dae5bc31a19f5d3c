#include "convert/block_checksum.h"

#include <array>

#include "base/steps.h"
#include "numtext/arithmetic.h"
#include "numtext/number_parser.h"

namespace t2a {

namespace {

constexpr StepNumber kFirstSumStep = 830;
constexpr int kSumStepStride = 10;

// Adds the weights of `text` to `total`: step 1000, then a character's step
// (1010 "-", 1020 "+", 1030 others) and 1040, which cannot fail; then 1050.
void addStepByStep(std::int16_t& total, std::string_view text) {
  CalledSteps called;
  Steps::begin(1000);
  for (const char& c : text) {
    Steps::begin(c == '-' ? 1010 : c == '+' ? 1020 : 1030);
    // A whole number from 0 to 9 ("%" raises 13): a 16-bit addition is exact.
    const int value = c == '-'   ? 1
                      : c == '+' ? kSummedPlusWeight
                                 : static_cast<int>(NumberParser::parse(std::string_view(&c, 1)));
    total = addInteger(total, static_cast<std::int16_t>(value));
    Steps::resume(1040);
  }
  Steps::begin(1050);
}

}  // namespace

std::string_view BlockChecksum::flag(std::string_view name) {
  flagged_ = concat(name, kFlagText);
  if (on()) addDigits(kFlagText);
  return flagged_;
}

void BlockChecksum::addFieldsEachStep(const ElementFields& fields, std::string_view eccentricity,
                                      std::string_view decay) {
  const std::array<std::string_view, kSummedTexts> summed = {
      fields.catalogueText(), fields.epochText,
      fields.setText,         fields.inclinationText,
      fields.nodeText,        eccentricity,
      fields.perigeeText,     fields.anomalyText,
      fields.motionText,      decay,
      fields.revolutionText,
  };
  StepNumber step = kFirstSumStep;
  for (const std::string_view text : summed) {
    Steps::begin(step);
    addDigits(text);
    step += kSumStepStride;
  }
}

// At once while no step is due and no character can fail ("%" weighs more
// than the total could hold).
void BlockChecksum::addDigits(std::string_view text) {
  const int sum = sumDigitWeights(text, kSummedPlusWeight);
  Steps::atOnceOrEach(
      static_cast<int>(text.size()) + 2, sum <= kMaxTotal - total_,
      [&] { total_ = static_cast<std::int16_t>(total_ + sum); },
      [&] { addStepByStep(total_, text); });
}

void BlockChecksum::add(std::int16_t amount) { total_ = addInteger(total_, amount); }

}  // namespace t2a
