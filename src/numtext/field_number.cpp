#include "numtext/field_number.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "numtext/arithmetic.h"
#include "numtext/number_parser.h"
#include "numtext/number_text.h"
#include "numtext/power_of_ten.h"

namespace t2a {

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
  if (const std::optional<DigitString> single = decimalOfSingle()) {
    return NumberText::writeSingleDigits(*single, out);
  }
  return NumberText::write(storeSingle(value()), out);
}

}  // namespace t2a
