// The significant digits of a number: the sixteen-digit decimal conversion
// of a single or a double, and the rounding of a digit string. Shared by the
// number texts and the template fields.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace t2a {

// The magnitude is the digits read as an integer times 10^exponent. The first
// digit is not 0 unless the value is zero, whose digits are the single "0".
struct DigitString {
  char sign = ' ';                   // ' ' for zero and positive values, '-' for negative ones
  std::array<char, 16> digits{'0'};  // a default DigitString is zero
  int count = 1;
  std::int16_t exponent = 0;

  std::string_view view() const {
    return std::string_view(digits.data(), static_cast<size_t>(count));
  }
  bool isZero() const { return count == 1 && digits[0] == '0'; }
  // P: the number of digits before the decimal point.
  int pointPosition() const { return count + exponent; }
};

// Up to sixteen digits, trailing zeros removed, with the 922 x 2^-64 addend
// of the sixteen-digit conversion. A single is widened to a double first.
DigitString significantDigits(double value);
DigitString significantDigits(float value);

// The decimal digits of an integer's magnitude with exponent 0, trailing
// zeros kept, and its sign.
DigitString integerDigits(std::int32_t value);

// Rounded to m >= 0 significant digits: only the first dropped digit decides,
// 5 or more rounds up. Rounding to nothing gives zero (the single digit 0).
DigitString roundDigits(const DigitString& digits, int m);

}  // namespace t2a
