// Decimal numbers kept as their digits and rounded as texts: the numbers
// that other programs' formats write are never read through binary
// floating point.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace t2a {

// More digits before the point than any field holds: such a number is too
// large for every element text.
inline constexpr long kMostWholeDigits = 40;

// The most decimals a number is rounded to.
inline constexpr int kMostPlaces = 16;

// A decimal number where its text holds it: the digits are the run `first`
// followed by the run `second` (the text's digits before and after its
// point, without the zeros before the first other digit and after the
// last: zero has none), read as an integer times 10^exponent, negative
// when `negative`. Valid while the text is.
struct DecimalView {
  bool negative = false;
  std::string_view first;
  std::string_view second;
  long exponent = 0;

  // What DecimalText::parse accepts.
  static std::optional<DecimalView> parse(std::string_view text);
  std::size_t size() const { return first.size() + second.size(); }
  char digit(std::size_t i) const { return i < first.size() ? first[i] : second[i - first.size()]; }
  bool isZero() const { return size() == 0; }
};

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

// The same, its digits in one buffer: those of the whole part from
// `start`, `wholeSize` of them, then the decimals.
struct FixedDigits {
  bool negative = false;  // never for a zero
  // Room for a carry's digit, the whole part and the decimals.
  char digits[1 + kMostWholeDigits + 1 + kMostPlaces];
  std::size_t start = 0;
  std::size_t wholeSize = 0;
  std::size_t places = 0;

  std::string_view whole() const { return {digits + start, wholeSize}; }
  std::string_view fraction() const { return {digits + start + wholeSize, places}; }
};

// The number with `places` decimals (0 to kMostPlaces), rounded half up
// (away from zero: 0.5 gives 1, -0.5 gives -1) or cut (towards zero), into
// `fixed`. False when its whole part has more than kMostWholeDigits digits.
bool roundToPlaces(const DecimalView& number, int places, Rounding rounding, FixedDigits& fixed);

// A fast path of DecimalView::parse and roundToPlaces together, for the
// texts of most numbers: a sign and digits with at most one point, rounded
// without a carry. True with `fixed` as roundToPlaces writes it (its sign
// then the number's too); false when not sure (another text, a carry, a
// negative zero, a long whole part), and the caller takes the plain path.
// A fast path: the plain one alone costs 650 more instructions per record
// of CSV.
bool roundTextToPlaces(std::string_view text, int places, Rounding rounding, FixedDigits& fixed);

// The same as texts; nullopt when the whole part is too long.
std::optional<FixedText> toPlaces(const DecimalText& number, int places, Rounding rounding);

}  // namespace t2a
