#include "convert/field_cutter.h"

#include "base/steps.h"
#include "numtext/arithmetic.h"
#include "numtext/number_parser.h"

namespace t2a {

namespace {

// Where a field text lies: its line, its first column (counted from 1) and
// its width. Every field lies within characters 1 to 68.
struct FieldColumns {
  int line;
  std::size_t first;
  std::size_t width;
};

constexpr FieldColumns kCatalogue{1, 3, 5};
constexpr FieldColumns kEpoch{1, 19, 14};
constexpr FieldColumns kDecay{1, 34, 10};
constexpr FieldColumns kSet{1, 65, 4};
constexpr FieldColumns kInclination{2, 9, 8};
constexpr FieldColumns kNode{2, 18, 8};
constexpr FieldColumns kEccentricity{2, 27, 7};
constexpr FieldColumns kPerigee{2, 35, 8};
constexpr FieldColumns kAnomaly{2, 44, 8};
constexpr FieldColumns kMotion{2, 53, 11};
constexpr FieldColumns kRevolution{2, 64, 5};

// The two element lines, cut by column.
struct ElementLines {
  std::string_view line1;
  std::string_view line2;

  std::string_view cut(FieldColumns field) const {
    return (field.line == 1 ? line1 : line2).substr(field.first - 1, field.width);
  }
};

// Steps 600 and 610: a blank third, then fourth character of the epoch text
// becomes "0".
void repairEpoch(Text& epochText) {
  Steps::begin(600);
  if (epochText[2] == ' ') epochText[2] = '0';
  Steps::begin(610);
  if (epochText[3] == ' ') epochText[3] = '0';
}

// Step 630: a decay text ending in "0" becomes its first 9 characters and
// "1", so a zero rate is converted as 1E-08.
void repairDecay(Text& decayText) {
  Steps::begin(630);
  if (decayText.back() == '0') decayText.back() = '1';
}

}  // namespace

FieldNumber FieldNumber::read(std::string_view text) {
  FieldNumber number;
  number.plain_ = NumberParser::readPlainDigits(text, number.decimal_);
  if (!number.plain_) number.parsed_ = NumberParser::parse(text);
  return number;
}

FieldNumber FieldNumber::dividedByTen(int places) const {
  FieldNumber number = *this;
  number.places_ = places_ + places;
  if (number.plain_ && !number.decimal_.isZero()) {
    number.decimal_.exponent = static_cast<std::int16_t>(number.decimal_.exponent - places);
  }
  return number;
}

double FieldNumber::value() const {
  double value = parsed_;
  if (plain_) {
    DigitString unscaled = decimal_;
    if (!unscaled.isZero()) {
      unscaled.exponent = static_cast<std::int16_t>(unscaled.exponent + places_);
    }
    value = NumberParser::valueOf(unscaled);
  }
  // Plain double division is the IEEE division. (Forming each quotient as
  // an Extended and rounding it to a double gives the same doubles for every
  // text of seven digits; the two could part only for subnormal quotients.)
  for (int i = 0; i < places_; ++i) value = value / 10.0;
  return value;
}

DigitString FieldNumber::convertedValue() const { return significantDigits(value()); }

// A decimal of seven significant digits at most whose first seven, read as
// a whole number X, lie above 10^6 and below 8 x 10^6: the single nearest
// its double is within 2^-24 + 2^-53 of it relatively, so less than 0.48
// units of the seventh digit, and its digits rounded to seven are those of
// X again (0 to 4 follow X, or 5 to 9 follow X - 1). At X = 10^6 the single
// may fall below the power of ten, into the decade of smaller units.
const DigitString* FieldNumber::decimalOfSingle() const {
  if (!plain_ || places_ != 0) return nullptr;
  if (decimal_.isZero()) return &decimal_;
  if (decimal_.count > 7) return nullptr;
  int first7 = 0;
  for (int i = 0; i < 7; ++i) {
    const int digit = i < decimal_.count ? decimal_.digits[static_cast<std::size_t>(i)] - '0' : 0;
    first7 = first7 * 10 + digit;
  }
  return first7 > 1000000 && first7 < 8000000 ? &decimal_ : nullptr;
}

float ElementFields::decayRate() const { return storeSingle(decay.value()); }

ElementFields FieldCutter::cut(const Text& line1, const Text& line2) {
  const ElementLines lines{line1, line2};
  ElementFields fields;
  Steps::begin(590);
  fields.setText = lines.cut(kSet);
  fields.catalogueText = lines.cut(kCatalogue);
  fields.epochText = lines.cut(kEpoch);
  repairEpoch(fields.epochText);
  Steps::begin(620);
  fields.decayText = lines.cut(kDecay);
  fields.inclinationText = lines.cut(kInclination);
  fields.nodeText = lines.cut(kNode);
  repairDecay(fields.decayText);

  Steps::begin(640);
  fields.setNumber = FieldNumber::read(fields.setText);
  fields.epoch = FieldNumber::read(fields.epochText);
  fields.decay = FieldNumber::read(fields.decayText);
  // A plain text's rate is always within the range of a single.
  if (fields.decay.decimal() == nullptr) storeSingle(fields.decay.value());
  fields.inclination = FieldNumber::read(fields.inclinationText);

  Steps::begin(650);
  fields.eccentricityText = lines.cut(kEccentricity);
  fields.perigeeText = lines.cut(kPerigee);
  fields.anomalyText = lines.cut(kAnomaly);
  Steps::begin(660);
  fields.node = FieldNumber::read(fields.nodeText);
  const FieldNumber eccentricityDigits = FieldNumber::read(fields.eccentricityText);
  fields.perigee = FieldNumber::read(fields.perigeeText);
  fields.anomaly = FieldNumber::read(fields.anomalyText);
  // Step 670: the eccentricity is its digits divided by ten once per
  // character of its text.
  Steps::begin(670);
  const int places = static_cast<int>(fields.eccentricityText.size());
  fields.eccentricity = eccentricityDigits.dividedByTen(places);

  Steps::begin(680);
  fields.motionText = lines.cut(kMotion);
  fields.revolutionText = lines.cut(kRevolution);
  fields.motion = FieldNumber::read(fields.motionText);
  fields.revolution = FieldNumber::read(fields.revolutionText);
  return fields;
}

}  // namespace t2a
