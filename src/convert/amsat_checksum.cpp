#include "convert/amsat_checksum.h"

#include <array>

#include "convert/digit_weights.h"
#include "base/steps.h"
#include "numtext/arithmetic.h"
#include "numtext/number_parser.h"

namespace t2a {

namespace {

constexpr int kMaxTotal = 32767;
constexpr int kMaxWeight = 9;
// When a text cannot be summed at once, it is summed in pieces of this many
// characters.
constexpr size_t kPieceLength = 8;

// "+" weighs 2 in the AMSAT checksum.
const std::array<int, 256>& weights() {
  static const std::array<int, 256> kWeights = makeDigitWeights(2);
  return kWeights;
}

// Steps 1010 to 1040 for each character of `text`, on behalf of step 1000;
// a total above 32,767 raises 6 at the step of that addition.
void addEachDigit(std::string_view text, std::int16_t& total) {
  for (const char& c : text) {
    if (c == '-') {
      Steps::begin(1010);
      total = addInteger(total, 1);
    } else if (c == '+') {
      Steps::begin(1020);
      total = addInteger(total, 2);
    } else {
      Steps::begin(1030);
      // The value of one character is a whole number from 0 to 9, so the
      // total plus the value needs no rounding: a 16-bit addition gives the
      // same total and the same overflow.
      const double value = NumberParser::parse(std::string_view(&c, 1));
      if (value != 0) total = addInteger(total, static_cast<std::int16_t>(value));
    }
    Steps::resume(1040);
  }
}

}  // namespace

// Step 1000 is begun once per text; each character then begins the step that
// acts on it (1010 for "-", 1020 for "+", 1030 for every other character).
// The move to the next position (1040) cannot fail: it only becomes the
// running step, without taking the keyboard's requests again. Step 1050
// returns to the caller, which becomes the running step again.
//
// While the keyboard's requests are not due within those steps, and no
// character can fail (no "%", and the total cannot pass 32,767 whatever the
// digits), the steps are counted at once and the weights added in one go.
void AmsatChecksum::addDigits(std::string_view text) {
  const long length = static_cast<long>(text.size());
  if (length <= (kMaxTotal - total_) / kMaxWeight) {
    const int sum = sumDigitWeights(text, 2, weights());
    if (sum < kPercentMark && Steps::reserve(static_cast<int>(length) + 2)) {
      total_ = static_cast<std::int16_t>(total_ + sum);
      return;
    }
  }
  CalledSteps called;
  Steps::begin(1000);
  // Otherwise the text goes in pieces: a piece that cannot fail, while the
  // requests are not due within its steps, is counted at once; the others go
  // character by character.
  for (size_t start = 0; start < text.size(); start += kPieceLength) {
    const std::string_view piece = text.substr(start, kPieceLength);
    if (static_cast<long>(piece.size()) <= (kMaxTotal - total_) / kMaxWeight) {
      const int sum = sumDigitWeights(piece, 2, weights());
      if (sum < kPercentMark && Steps::reserve(static_cast<int>(piece.size()))) {
        total_ = static_cast<std::int16_t>(total_ + sum);
        continue;
      }
    }
    addEachDigit(piece, total_);
  }
  Steps::begin(1050);
}

// Each text takes its own step, 1000, one step per character and 1050. While
// no text can fail (no "%", and the total cannot pass 32,767 whatever the
// digits) and the keyboard's requests are not due within all those steps,
// they are counted at once: each text's own test would have passed too.
void AmsatChecksum::addDigitsAtSteps(std::span<const std::string_view> texts, StepNumber firstStep,
                                     int stride) {
  long length = 0;
  int sum = 0;
  for (std::string_view text : texts) {
    length += static_cast<long>(text.size());
    sum += sumDigitWeights(text, 2, weights());
  }
  const long steps = length + 3 * static_cast<long>(texts.size());
  if (!texts.empty() && length <= (kMaxTotal - total_) / kMaxWeight && sum < kPercentMark &&
      steps < kMaxTotal && Steps::reserve(static_cast<int>(steps))) {
    total_ = static_cast<std::int16_t>(total_ + sum);
    Steps::resume(firstStep + stride * static_cast<int>(texts.size() - 1));
    return;
  }
  StepNumber step = firstStep;
  for (std::string_view text : texts) {
    Steps::begin(step);
    addDigits(text);
    step += stride;
  }
}

void AmsatChecksum::add(std::int16_t amount) { total_ = addInteger(total_, amount); }

}  // namespace t2a
