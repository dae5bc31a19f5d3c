#include "numtext/field_template.h"

#include <algorithm>
#include <cstring>

#include "base/failure.h"
#include "numtext/digits.h"

namespace t2a {
namespace {

// The digits of a digit string continued with zeros, as far as a field
// reads them: at most B + 4 places before the point and the decimals, or
// B - 1 places and the decimals of the exponent form. Zero's single digit is
// a 0, so it reads as zeros only.
struct PaddedDigits {
  static constexpr std::size_t kLength = FieldTemplate::kLongestField + 8;
  static_assert(kLength >= 2 * sizeof(DigitString::digits), "the zeros after the digits fit");
  char bytes[kLength];

  explicit PaddedDigits(const DigitString& d) {
    std::memset(bytes, '0', kLength);
    std::memcpy(bytes, d.digits.data(), sizeof d.digits);
    std::memset(bytes + d.count, '0', sizeof d.digits);  // over what lies past the count
  }
};

// P of a digit string as the field sees it: 0 for zero.
int placeOf(const DigitString& d) { return d.isZero() ? 0 : d.pointPosition(); }

}  // namespace

FieldTemplate FieldTemplate::parse(std::string_view templateText) {
  FieldTemplate field;
  if (templateText == "&") {
    field.isString_ = true;
    return field;
  }
  const size_t before = std::min(templateText.find_first_not_of('#'), templateText.size());
  size_t end = before;
  if (end < templateText.size() && templateText[end] == '.') {
    field.hasPoint_ = true;
    end = std::min(templateText.find_first_not_of('#', end + 1), templateText.size());
  }
  if (before == 0 || end != templateText.size() || end > kLongestField) {
    raise(errc::kIllegalFunctionCall);
  }
  field.before_ = static_cast<int>(before);
  field.decimals_ = field.hasPoint_ ? static_cast<int>(end - before - 1) : 0;
  return field;
}

std::string FieldTemplate::render(double value) const {
  return renderText(significantDigits(value), 'D');
}
std::string FieldTemplate::render(float value) const {
  return renderText(significantDigits(value), 'E');
}
std::string FieldTemplate::render(std::int16_t value) const {
  return renderText(integerDigits(value), 'E');
}
std::string FieldTemplate::render(std::int32_t value) const {
  return renderText(integerDigits(value), 'E');
}

std::string FieldTemplate::render(std::string_view text) const {
  if (!isString_) raise(errc::kTypeMismatch);
  return std::string(text);
}

std::string FieldTemplate::renderText(const DigitString& digits, char letter) const {
  char text[kLongestText];
  return std::string(text, render(digits, letter, text));
}

char* FieldTemplate::render(const DigitString& digits, char letter, char* out) const {
  if (isString_) raise(errc::kTypeMismatch);
  const bool negative = digits.sign == '-';
  // Zero and every value with no more digits than the field shows keep
  // their digits.
  const int m = digits.pointPosition() + decimals_;
  const DigitString rounded =
      digits.count <= m ? digits : m >= 0 ? roundDigits(digits, m) : DigitString{};
  const int p = placeOf(rounded);
  const int needed = std::max(p, 0) + (negative ? 1 : 0);
  if (needed <= before_) return fixedText(out, rounded, p, negative, before_ - needed);
  *out++ = '%';
  if (needed <= before_ + 4) return fixedText(out, rounded, p, negative, 0);
  return exponentText(out, digits, letter);
}

char* FieldTemplate::fixedText(char* out, const DigitString& rounded, int p, bool negative,
                               int spaces) const {
  const bool leadingZero = p <= 0 && spaces >= 1;
  out = std::fill_n(out, leadingZero ? spaces - 1 : spaces, ' ');
  if (negative) *out++ = '-';
  if (leadingZero) *out++ = '0';
  const PaddedDigits digits(rounded);
  const int whole = std::max(p, 0);
  out = std::copy_n(digits.bytes, whole, out);
  if (hasPoint_) {
    *out++ = '.';
    const int zeros = p < 0 ? std::min(-p, decimals_) : 0;
    out = std::fill_n(out, zeros, '0');
    out = std::copy_n(digits.bytes + whole, decimals_ - zeros, out);
  }
  return out;
}

char* FieldTemplate::exponentText(char* out, const DigitString& digits, char letter) const {
  const int integerPlaces = before_ - 1;
  const DigitString rounded = roundDigits(digits, integerPlaces + decimals_);
  const PaddedDigits padded(rounded);
  *out++ = digits.sign == '-' ? '-' : ' ';
  out = std::copy_n(padded.bytes, integerPlaces, out);
  if (hasPoint_) {
    *out++ = '.';
    out = std::copy_n(padded.bytes + integerPlaces, decimals_, out);
  }
  const int e = placeOf(rounded) - integerPlaces;
  const int magnitude = e < 0 ? -e : e;
  *out++ = letter;
  *out++ = e < 0 ? '-' : '+';
  *out++ = magnitude >= 100 ? '%' : static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

}  // namespace t2a
