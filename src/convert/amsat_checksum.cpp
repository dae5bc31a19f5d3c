#include "convert/amsat_checksum.h"

#include "base/steps.h"
#include "convert/digit_sum.h"
#include "numtext/arithmetic.h"
#include "numtext/number_parser.h"

namespace t2a {

namespace {

// Adds the weights of `text` to `total`, steps 1000 to 1050 begun in turn:
// step 1000 once, then for each character the step that acts on it (1010
// for "-", 1020 for "+", 1030 for every other character) and the move to
// the next position (1040), which cannot fail: it only becomes the running
// step, without taking the keyboard's requests again. Step 1050 returns to
// the caller, which becomes the running step again.
void addStepByStep(std::int16_t& total, std::string_view text) {
  CalledSteps called;
  Steps::begin(1000);
  for (const char& c : text) {
    Steps::begin(c == '-' ? 1010 : c == '+' ? 1020 : 1030);
    // The value of any other character is a whole number from 0 to 9 (a "%"
    // raises 13), so the total plus the value needs no rounding: a 16-bit
    // addition gives the same total and the same overflow.
    const int value = c == '-'   ? 1
                      : c == '+' ? AmsatChecksum::kPlusWeight
                                 : static_cast<int>(NumberParser::parse(std::string_view(&c, 1)));
    total = addInteger(total, static_cast<std::int16_t>(value));
    Steps::resume(1040);
  }
  Steps::begin(1050);
}

}  // namespace

// While the keyboard's requests are not due within the steps and no
// character can fail, the weights are added at once.
void AmsatChecksum::addDigits(std::string_view text) {
  // A "%" weighs more than the total could hold.
  const int sum = sumDigitWeights(text, kPlusWeight);
  Steps::atOnceOrEach(
      static_cast<int>(text.size()) + 2, sum <= kMaxTotal - total_,
      [&] { total_ = static_cast<std::int16_t>(total_ + sum); },
      [&] { addStepByStep(total_, text); });
}

void AmsatChecksum::add(std::int16_t amount) { total_ = addInteger(total_, amount); }

}  // namespace t2a
