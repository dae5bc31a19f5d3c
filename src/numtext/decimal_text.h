// Decimal numbers kept as their digits and rounded as texts: the numbers
// that other programs' formats write are never read through binary
// floating point.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace t2a {

// The value is the digits read as an integer times 10^exponent, negative
// when `negative`. The digits have no leading or trailing zeros: zero has
// none.
struct DecimalText {
  bool negative = false;
  std::string digits;
  long exponent = 0;

  // A sign, digits with at most one point (one digit at least), and an
  // exponent after "e" or "E": "15.49196792", ".00048259", "-.22483E-4",
  // "+8.422e-5", "0", "7.". Nothing else, blanks included: nullopt.
  static std::optional<DecimalText> parse(std::string_view text);
  bool isZero() const { return digits.empty(); }
};

// A number with a fixed count of decimals: the digits of its whole part
// ("0" when there are none) and exactly that many decimals.
struct FixedText {
  bool negative = false;  // never for a zero
  std::string whole;
  std::string fraction;
};

enum class Rounding { kHalfUp, kCut };

// More digits before the point than any field holds: such a number is too
// large for every element text.
inline constexpr long kMostWholeDigits = 40;

// The number with `places` decimals, rounded half up (away from zero: 0.5
// gives 1, -0.5 gives -1) or cut (towards zero). nullopt when its whole
// part has more than kMostWholeDigits digits.
std::optional<FixedText> toPlaces(const DecimalText& number, int places, Rounding rounding);

}  // namespace t2a
