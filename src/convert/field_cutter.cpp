#include "convert/field_cutter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/failure.h"
#include "base/steps.h"
#include "numtext/arithmetic.h"
#include "numtext/number_parser.h"
#include "numtext/number_text.h"
#include "numtext/power_of_ten.h"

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
constexpr std::size_t kFieldsEnd = 68;

// The two element lines, cut by column.
struct ElementLines {
  const char* line1;
  const char* line2;

  std::string_view cut(FieldColumns field) const {
    return std::string_view((field.line == 1 ? line1 : line2) + field.first - 1, field.width);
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

void FieldNumber::parse(std::string_view text) { parsed_ = NumberParser::parse(text); }

double FieldNumber::value() const {
  // Plain double division is the IEEE division. (Forming each quotient as
  // an Extended and rounding it to a double gives the same doubles for every
  // text of seven digits; the two could part only for subnormal quotients.)
  double value = plain_ ? NumberParser::valueOf(text_.decimal()) : parsed_;
  for (int i = 0; i < places_; ++i) value = value / 10.0;
  return value;
}

char* FieldNumber::writePrinted(char* out) const {
  if (plain_ && places_ == 0) {
    if (char* end = text_.writePrintedWhole(out)) return end;
  }
  return NumberText::writePrintedDoubleDigits(significantDigits(value()), out);
}

namespace {

// For a decimal of seven significant digits at most whose first seven, read
// as a whole number X, lie from 8 x 10^6 on: whether the single nearest its
// double still gives X when rounded to seven digits. Near the value v =
// m 2^E (1/2 <= m < 1) singles lie 2^(E-24) apart, X / (m 2^24) units of
// the seventh digit; when that is below 1 - 2^-20, the single is within
// 0.5 - 2^-21 units of v, which the double's distance from v (1.12 units of
// its sixteenth digit) and the sixteen-digit conversion's do not use up, and
// its digits rounded to seven are those of X again. m is taken from v formed
// in doubles, whose rounding could cross a power of two only where the
// single is that power of two, far nearer than its spacing.
bool singleGivesItsDigitsBack(const DigitString& exact) {
  std::uint32_t x = 0;
  for (int i = 0; i < 7; ++i) {
    const int digit = i < exact.count ? exact.digits[static_cast<std::size_t>(i)] - '0' : 0;
    x = x * 10 + static_cast<std::uint32_t>(digit);
  }
  const int e = exact.exponent - (7 - exact.count);  // the value is X x 10^e
  if (e < -19 || e > 19) return false;
  const auto power = static_cast<double>(kIntegerPowersOfTen[static_cast<std::size_t>(std::abs(e))]);
  const double v = e < 0 ? x / power : x * power;
  int binade = 0;
  const double m = std::frexp(v, &binade);
  return x < m * 0x1p24 * (1 - 0x1p-20);
}

}  // namespace

// A decimal of seven significant digits at most whose first seven, read as
// a whole number X, lie above 10^6 and below 8 x 10^6: the single nearest
// its double is within 2^-24 + 2^-53 of it relatively, so less than 0.48
// units of the seventh digit, and its digits rounded to seven are those of
// X again (0 to 4 follow X, or 5 to 9 follow X - 1). At X = 10^6 the single
// may fall below the power of ten, into the decade of smaller units. X is
// 10^6 only for the single digit 1, and below 8 x 10^6 when its first
// digit is below 8; from there on the single's own spacing decides.
std::optional<DigitString> FieldNumber::decimalOfSingle() const {
  if (!plain_ || places_ != 0) return std::nullopt;
  const DigitString exact = text_.decimal();
  if (exact.isZero()) return exact;
  const char lead = exact.digits[0];
  if (exact.count > 7 || (exact.count == 1 && lead == '1')) return std::nullopt;
  if (lead < '8' || singleGivesItsDigitsBack(exact)) return exact;
  return std::nullopt;
}

char* FieldNumber::writeSingle(char* out) const {
  if (plain_ && places_ == 0) {
    if (char* end = text_.writeSingleFraction(out)) return end;
    if (const std::optional<DigitString> single = decimalOfSingle()) {
      return NumberText::writeSingleDigits(*single, out);
    }
  }
  return NumberText::write(storeSingle(value()), out);
}

float ElementFields::decayRate() const { return storeSingle(decay.value()); }

void FieldCutter::cut(const Text& line1, const Text& line2, ElementFields& fields) {
  if (line1.size() < kFieldsEnd || line2.size() < kFieldsEnd) raise(errc::kInternalFault);
  const ElementLines lines{line1.data(), line2.data()};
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
  fields.setNumber.read(fields.setText);
  fields.epoch.read(fields.epochText);
  fields.decay.read(fields.decayText);
  // The rate is stored as a single here, at step 640, where a rate beyond
  // the single's range raises 6; only that is kept of the store. A plain
  // text's rate always lies within the range.
  if (!fields.decay.isPlain()) storeSingle(fields.decay.value());
  fields.inclination.read(fields.inclinationText);

  Steps::begin(650);
  fields.eccentricityText = lines.cut(kEccentricity);
  fields.perigeeText = lines.cut(kPerigee);
  fields.anomalyText = lines.cut(kAnomaly);
  Steps::begin(660);
  fields.node.read(fields.nodeText);
  fields.eccentricity.read(fields.eccentricityText);
  fields.perigee.read(fields.perigeeText);
  fields.anomaly.read(fields.anomalyText);
  // Step 670: the eccentricity is its digits divided by ten once per
  // character of its text.
  Steps::begin(670);
  const int places = static_cast<int>(fields.eccentricityText.size());
  fields.eccentricity.divideByTen(places);

  Steps::begin(680);
  fields.motionText = lines.cut(kMotion);
  fields.revolutionText = lines.cut(kRevolution);
  fields.motion.read(fields.motionText);
  fields.revolution.read(fields.revolutionText);
}

}  // namespace t2a
