// The AMSAT checksum of one block: with checksums on, a 16-bit digit sum of
// the block's name, a constant 2 and the texts of its fields.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "convert/digit_sum.h"
#include "convert/element_record.h"
#include "convert/field_cutter.h"

namespace t2a {

class BlockChecksum {
 public:
  // The most the total can hold.
  static constexpr int kMaxTotal = 32767;
  // Appended to the name of a record that failed the two-line check.
  static constexpr std::string_view kFlagText = "         (bad 2-L checksum)";

  void choose(ChecksumChoice choice) noexcept { choice_ = choice; }
  bool on() const noexcept { return choice_ == ChecksumChoice::kOn; }
  std::int16_t total() const noexcept { return total_; }

  // Step 440 (begun by the caller): with checksums on, the total cleared
  // and `name`, the name line as read, summed.
  void beginBlock(std::string_view name) {
    if (!on()) return;
    total_ = 0;
    addDigits(name);
  }
  // Step 570 (begun by the caller): `name` and the flag text, held until
  // the next call; with checksums on the flag text is summed as written.
  std::string_view flag(std::string_view name);

  // What the block's fields add from step 810 on: their weights (at or
  // above kPercentMark with a "%") and the steps their sums take.
  struct FieldSum {
    int weight = 0;
    int steps = 0;
  };
  // `weights` are the element lines' (or texts'); `eccentricity` and
  // `decay` the texts as the block writes them.
  static FieldSum sumOfFields(const ElementFields& fields, const ElementWeights& weights,
                              std::string_view eccentricity, std::string_view decay) {
    constexpr int kPlus = kSummedPlusWeight;
    FieldSum sum;
    sum.weight = weights.line1.summed + weights.line2.summed +
                 sumDigitWeights(eccentricity, kPlus) + sumDigitWeights(decay, kPlus);
    sum.steps = weights.summedCharacters + static_cast<int>(eccentricity.size() + decay.size()) +
                kStepsPerText * kSummedTexts;
    // Line 1 was weighed with an Alpha-5 letter, which weighs nothing, in the
    // place of the two digits that stand for it.
    if (fields.catalogue.decoded()) {
      sum.weight += sumDigitWeights(fields.catalogueText().substr(0, 2), kPlus);
      sum.steps += CatalogueText::kLongest - CatalogueText::kCutWidth;
    }
    return sum;
  }
  // Whether the constant and `sum` fit in the total, so that they may be
  // added at once; a "%" never fits.
  bool fitsAtOnce(const FieldSum& sum) const noexcept {
    return sum.weight <= kMaxTotal - total_ - kConstant;
  }
  // Only where fitsAtOnce holds.
  void addAtOnce(const FieldSum& sum) noexcept {
    total_ = static_cast<std::int16_t>(total_ + kConstant + sum.weight);
  }
  // Step 810 (running): the constant; overflow raises 6.
  void addConstant() { add(kConstant); }
  // Steps 830 to 930, each begun: the field texts summed in their order.
  void addFieldsEachStep(const ElementFields& fields, std::string_view eccentricity,
                         std::string_view decay);

  // Adds the text's weights ("-" 1, "+" 2, a digit its value, "%" raises 13)
  // in steps 1000 to 1050; a total above kMaxTotal raises 6 at its step.
  void addDigits(std::string_view text);
  // Adds a whole amount at the running step; overflow raises 6.
  void add(std::int16_t amount);

 private:
  // What step 810 adds.
  static constexpr std::int16_t kConstant = 2;
  // The texts summed at steps 830 to 930, and the steps of each beside one
  // a character: its own, 1000 and 1050.
  static constexpr int kSummedTexts = 11;
  static constexpr int kStepsPerText = 3;

  Text flagged_;
  ChecksumChoice choice_ = ChecksumChoice::kOff;
  std::int16_t total_ = 0;
};

}  // namespace t2a
