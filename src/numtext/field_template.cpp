#include "numtext/field_template.h"

#include <algorithm>
#include <cstring>

#include "io/failure.h"
#include "numtext/digits.h"

namespace t2a {
namespace {

constexpr size_t kLongestNumericField = 24;

// The digits of an integer's magnitude with exponent 0 (trailing zeros kept).
DigitString integerDigits(std::int32_t value) {
  DigitString d;
  d.sign = value < 0 ? '-' : ' ';
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char reversed[10];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  for (int i = 0; i < n; ++i) d.digits[static_cast<size_t>(i)] = reversed[n - 1 - i];
  d.count = n;
  return d;
}

// The digits of a digit string continued with zeros, as many as a field
// reads: p + decimals <= B + 4 + decimals <= 27 (a template has at most 24
// characters, one of them the point) for the fixed forms, fewer for the
// exponent form. Zero's single digit is a 0, so it reads as zeros only.
struct PaddedDigits {
  static constexpr size_t kLength = 32;
  char bytes[kLength];

  explicit PaddedDigits(const DigitString& d) {
    // Three fixed-size moves: the upper half zeros, all sixteen places of
    // `d`, then zeros over whatever lies past its count.
    std::memset(bytes + 16, '0', 16);
    std::memcpy(bytes, d.digits.data(), 16);
    std::memset(bytes + d.count, '0', 16);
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
  if (before == 0 || end != templateText.size() || end > kLongestNumericField) {
    raise(errc::kIllegalFunctionCall);
  }
  field.before_ = static_cast<int>(before);
  field.decimals_ = field.hasPoint_ ? static_cast<int>(end - before - 1) : 0;
  return field;
}

std::string FieldTemplate::render(double value) const {
  return renderString(significantDigits(value), 'D');
}
std::string FieldTemplate::render(float value) const {
  return renderString(significantDigits(value), 'E');
}
std::string FieldTemplate::render(std::int16_t value) const {
  return renderString(integerDigits(value), 'E');
}
std::string FieldTemplate::render(std::int32_t value) const {
  return renderString(integerDigits(value), 'E');
}

std::string FieldTemplate::render(std::string_view text) const {
  if (!isString_) raise(errc::kTypeMismatch);
  return std::string(text);
}

FieldTemplate::Rendered FieldTemplate::renderInPlace(double value) const {
  Rendered rendered;
  rendered.size = renderNumber(rendered.bytes.data(), significantDigits(value), 'D');
  return rendered;
}

FieldTemplate::Rendered FieldTemplate::renderInPlace(std::int32_t value) const {
  Rendered rendered;
  rendered.size = renderNumber(rendered.bytes.data(), integerDigits(value), 'E');
  return rendered;
}

std::string FieldTemplate::renderString(const DigitString& digits, char letter) const {
  char text[kLongestText];
  return std::string(text, renderNumber(text, digits, letter));
}

size_t FieldTemplate::renderNumber(char* out, const DigitString& digits, char letter) const {
  if (isString_) raise(errc::kTypeMismatch);
  const bool negative = digits.sign == '-';
  DigitString rounded = digits;
  if (!digits.isZero()) {
    const int m = digits.pointPosition() + decimals_;
    rounded = m >= 0 ? roundDigits(digits, m) : DigitString{};
  }
  const int p = placeOf(rounded);
  const int needed = std::max(p, 0) + (negative ? 1 : 0);
  if (needed <= before_) {
    return fixedText(out, PaddedDigits(rounded).bytes, p, negative, before_ - needed);
  }
  out[0] = '%';
  if (needed <= before_ + 4) {
    return 1 + fixedText(out + 1, PaddedDigits(rounded).bytes, p, negative, 0);
  }
  return 1 + exponentText(out + 1, digits, letter);
}

size_t FieldTemplate::fixedText(char* out, const char* digits, int p, bool negative,
                                int spaces) const {
  const bool leadingZero = p <= 0 && spaces >= 1;
  if (leadingZero) --spaces;
  char* next = std::fill_n(out, spaces, ' ');
  if (negative) *next++ = '-';
  if (leadingZero) *next++ = '0';
  const int whole = std::max(p, 0);
  next = std::copy_n(digits, whole, next);
  if (hasPoint_) {
    *next++ = '.';
    const int zeros = p < 0 ? std::min(-p, decimals_) : 0;
    next = std::fill_n(next, zeros, '0');
    next = std::copy_n(digits + whole, decimals_ - zeros, next);
  }
  return static_cast<size_t>(next - out);
}

size_t FieldTemplate::exponentText(char* out, const DigitString& digits, char letter) const {
  const int integerPlaces = before_ - 1;
  const DigitString rounded = roundDigits(digits, integerPlaces + decimals_);
  const PaddedDigits padded(rounded);
  char* next = out;
  *next++ = digits.sign == '-' ? '-' : ' ';
  next = std::copy_n(padded.bytes, integerPlaces, next);
  if (hasPoint_) {
    *next++ = '.';
    next = std::copy_n(padded.bytes + integerPlaces, decimals_, next);
  }
  const int e = placeOf(rounded) - integerPlaces;
  const int magnitude = e < 0 ? -e : e;
  *next++ = letter;
  *next++ = e < 0 ? '-' : '+';
  *next++ = magnitude >= 100 ? '%' : static_cast<char>('0' + magnitude / 10 % 10);
  *next++ = static_cast<char>('0' + magnitude % 10);
  return static_cast<size_t>(next - out);
}

}  // namespace t2a
