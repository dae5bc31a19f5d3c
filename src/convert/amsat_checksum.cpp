#include "convert/amsat_checksum.h"

#include "base/steps.h"
#include "convert/digit_sum.h"
#include "numtext/arithmetic.h"
#include "numtext/number_parser.h"

namespace t2a {

namespace {

// Adds the weights of `text` to `total`: step 1000, then a character's step
// (1010 "-", 1020 "+", 1030 others) and 1040, which cannot fail; then 1050.
void addStepByStep(std::int16_t& total, std::string_view text) {
  CalledSteps called;
  Steps::begin(1000);
  for (const char& c : text) {
    Steps::begin(c == '-' ? 1010 : c == '+' ? 1020 : 1030);
    // A whole number from 0 to 9 ("%" raises 13): a 16-bit addition is exact.
    const int value = c == '-'   ? 1
                      : c == '+' ? AmsatChecksum::kPlusWeight
                                 : static_cast<int>(NumberParser::parse(std::string_view(&c, 1)));
    total = addInteger(total, static_cast<std::int16_t>(value));
    Steps::resume(1040);
  }
  Steps::begin(1050);
}

}  // namespace

// At once while no step is due and no character can fail ("%" weighs more
// than the total could hold).
void AmsatChecksum::addDigits(std::string_view text) {
  const int sum = sumDigitWeights(text, kPlusWeight);
  Steps::atOnceOrEach(
      static_cast<int>(text.size()) + 2, sum <= kMaxTotal - total_,
      [&] { total_ = static_cast<std::int16_t>(total_ + sum); },
      [&] { addStepByStep(total_, text); });
}

void AmsatChecksum::add(std::int16_t amount) { total_ = addInteger(total_, amount); }

}  // namespace t2a
