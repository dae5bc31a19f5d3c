// Template fields: a fixed-width, right-aligned number with a set count of
// decimals ("#####.####"), or a string written whole ("&").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace t2a {

struct DigitString;

class FieldTemplate {
 public:
  // Raises 5 when the template holds no field or a numeric field is longer
  // than 24 characters.
  static FieldTemplate parse(std::string_view templateText);

  bool isString() const { return isString_; }
  int before() const { return before_; }      // positions before the point
  int decimals() const { return decimals_; }  // 0 without a point
  bool hasPoint() const { return hasPoint_; }

  // A numeric field: the field text, exactly as wide as the template when the
  // value fits, else marked with a leading "%". A string for a numeric field,
  // or a number for the string field, raises 13.
  std::string render(double value) const;
  std::string render(float value) const;
  std::string render(std::int16_t value) const;
  std::string render(std::int32_t value) const;
  std::string render(std::string_view text) const;

 private:
  // Steps 2 to 6 of a numeric field for the digits of step 1; `letter` is the
  // exponent letter of the value's kind.
  std::string renderNumber(const DigitString& digits, char letter) const;
  // Room for the longest fitting text, with the "%" of a field too narrow
  // for it by up to four places.
  static constexpr int kLongestFixedText = 32;
  // Writes the fitting text after `spaces` leading spaces, for the magnitude
  // 0.digits x 10^p (no digits for zero), into `out`; gives its length.
  size_t fixedText(char* out, std::string_view digits, int p, bool negative, int spaces) const;
  // The exponent form after the "%": B - 1 digits before the point.
  std::string exponentText(const DigitString& digits, char letter) const;

  bool isString_ = false;
  bool hasPoint_ = false;
  int before_ = 0;
  int decimals_ = 0;
};

}  // namespace t2a
