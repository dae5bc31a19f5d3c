/*
 * Gives a field's number as a double, printed text or single-precision text. Both writers try the
 * plain text's own digits first; text that isn't plain, or pending divisions by ten, sends them
 * through value(), which parses or divides on demand.
 */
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
  double value = plain_ ? NumberParser::valueOf(text_.decimal()) : parsed_;
  // Each quotient is rounded in turn, so one division by a power of ten could give different last
  // bits.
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

// Whether the single's spacing near a decimal of seven digits X >= 8 x 10^6
// is below a unit of its seventh digit (PROOFS.md).
bool singleGivesItsDigitsBack(const DigitString& exact) {
  std::uint32_t x = 0;
  for (int i = 0; i < 7; ++i) {
    const int digit = i < exact.count ? exact.digits[static_cast<std::size_t>(i)] - '0' : 0;
    x = x * 10 + static_cast<std::uint32_t>(digit);
  }
  const int e = exact.exponent - (7 - exact.count);  // the value is X x 10^e
  if (e < -19 || e > 19) return false;
  const auto power =
      static_cast<double>(kIntegerPowersOfTen[static_cast<std::size_t>(std::abs(e))]);
  const double v = e < 0 ? x / power : x * power;
  int binade = 0;
  // With v = m x 2^binade, the spacing 2^(binade-24) is below 10^e exactly when x < m x 2^24. For
  // 9000000000, x is 9000000 and the bound 8789062.5, so it fails.
  const double m = std::frexp(v, &binade);
  return x < m * 0x1p24;
}

}  // namespace

std::optional<DigitString> FieldNumber::decimalOfSingle() const {
  if (!plain_ || places_ != 0) return std::nullopt;
  const DigitString exact = text_.decimal();
  if (exact.isZero()) return exact;
  const char lead = exact.digits[0];
  if (exact.count > 7 || (exact.count == 1 && lead == '1')) return std::nullopt;
  // As m is at least 0.5, the bound is at least 8388608; a lead below 8 needs no test.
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
