#include "convert/amsat_checksum.h"

#include "base/steps.h"
#include "convert/digit_sum.h"
#include "numtext/arithmetic.h"
#include "numtext/number_parser.h"

namespace t2a {

// Step 1000 is begun once per text; each character then begins the step that
// acts on it (1010 for "-", 1020 for "+", 1030 for every other character).
// The move to the next position (1040) cannot fail: it only becomes the
// running step, without taking the keyboard's requests again. Step 1050
// returns to the caller, which becomes the running step again. While the
// keyboard's requests are not due within those steps and no character can
// fail, the weights are added at once.
void AmsatChecksum::addDigits(std::string_view text) {
  // A "%" weighs more than the total could hold.
  const int sum = sumDigitWeights(text, kPlusWeight);
  if (sum <= kMaxTotal - total_ && Steps::reserve(static_cast<int>(text.size()) + 2)) {
    total_ = static_cast<std::int16_t>(total_ + sum);
    return;
  }
  CalledSteps called;
  Steps::begin(1000);
  for (const char& c : text) {
    Steps::begin(c == '-' ? 1010 : c == '+' ? 1020 : 1030);
    // The value of any other character is a whole number from 0 to 9 (a "%"
    // raises 13), so the total plus the value needs no rounding: a 16-bit
    // addition gives the same total and the same overflow.
    const int value = c == '-'   ? 1
                      : c == '+' ? kPlusWeight
                                 : static_cast<int>(NumberParser::parse(std::string_view(&c, 1)));
    total_ = addInteger(total_, static_cast<std::int16_t>(value));
    Steps::resume(1040);
  }
  Steps::begin(1050);
}

void AmsatChecksum::add(std::int16_t amount) { total_ = addInteger(total_, amount); }

}  // namespace t2a
