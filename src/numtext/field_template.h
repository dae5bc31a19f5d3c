// Template fields: a fixed-width, right-aligned number with a set count of
// decimals ("#####.####"), or a string written whole ("&").
#pragma once

#include <array>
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

  // The longest text a numeric field renders: a field of 24 characters too
  // narrow by four places, or its exponent form, each with its "%".
  static constexpr size_t kLongestText = 32;
  // The room a rendering writes into: the text, and beyond it the slack of
  // the fixed-size moves that make it.
  static constexpr size_t kRenderRoom = 2 * kLongestText;
  // A numeric field's text held in place, for writers that want no heap
  // string; the same bytes as render gives.
  struct Rendered {
    std::array<char, kRenderRoom> bytes;
    std::size_t size = 0;
    std::string_view view() const { return std::string_view(bytes.data(), size); }
  };
  Rendered renderInPlace(double value) const;
  Rendered renderInPlace(std::int32_t value) const;

 private:
  // Steps 2 to 6 of a numeric field for the digits of step 1; `letter` is the
  // exponent letter of the value's kind. Writes the text (at most
  // kLongestText bytes) into `out`, which has kRenderRoom bytes, and gives its
  // length.
  size_t renderNumber(char* out, const DigitString& digits, char letter) const;
  std::string renderString(const DigitString& digits, char letter) const;
  // Writes the fitting text after `spaces` leading spaces, for the magnitude
  // 0.digits x 10^p continued with zeros (`digits` holds max(p, 0) + 32
  // characters), into `out` (room for the text and 32 bytes more); gives its
  // length.
  size_t fixedText(char* out, const char* digits, int p, bool negative, int spaces) const;
  // The exponent form after the "%": B - 1 digits before the point; written
  // into `out`, giving its length.
  size_t exponentText(char* out, const DigitString& digits, char letter) const;

  bool isString_ = false;
  bool hasPoint_ = false;
  int before_ = 0;
  int decimals_ = 0;
};

}  // namespace t2a
