#include "numtext/field_template.h"

#include <algorithm>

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

// A digit string positioned for a field: the magnitude is 0.digits x 10^p;
// zero has no digits and p = 0.
struct Placed {
  std::string_view digits;
  int p = 0;
};

Placed place(const DigitString& d) {
  if (d.isZero()) return {};
  return {d.view(), d.pointPosition()};
}

// The digit at `index` of the placed digits, continued with 0.
char digitAt(std::string_view digits, size_t index) {
  return index < digits.size() ? digits[index] : '0';
}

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
  return renderNumber(significantDigits(value), 'D');
}
std::string FieldTemplate::render(float value) const {
  return renderNumber(significantDigits(value), 'E');
}
std::string FieldTemplate::render(std::int16_t value) const {
  return renderNumber(integerDigits(value), 'E');
}
std::string FieldTemplate::render(std::int32_t value) const {
  return renderNumber(integerDigits(value), 'E');
}

std::string FieldTemplate::render(std::string_view text) const {
  if (!isString_) raise(errc::kTypeMismatch);
  return std::string(text);
}

std::string FieldTemplate::renderNumber(const DigitString& digits, char letter) const {
  if (isString_) raise(errc::kTypeMismatch);
  const bool negative = digits.sign == '-';
  DigitString rounded = digits;
  if (!digits.isZero()) {
    const int m = digits.pointPosition() + decimals_;
    rounded = m >= 0 ? roundDigits(digits, m) : DigitString{};
  }
  const Placed placed = place(rounded);
  const int needed = std::max(placed.p, 0) + (negative ? 1 : 0);
  char text[kLongestFixedText];
  if (needed <= before_) {
    return std::string(text, fixedText(text, placed.digits, placed.p, negative, before_ - needed));
  }
  if (needed <= before_ + 4) {
    text[0] = '%';
    return std::string(text, 1 + fixedText(text + 1, placed.digits, placed.p, negative, 0));
  }
  return '%' + exponentText(digits, letter);
}

size_t FieldTemplate::fixedText(char* out, std::string_view digits, int p, bool negative,
                                int spaces) const {
  const bool leadingZero = p <= 0 && spaces >= 1;
  if (leadingZero) --spaces;
  char* next = std::fill_n(out, spaces, ' ');
  if (negative) *next++ = '-';
  if (leadingZero) *next++ = '0';
  for (int i = 0; i < p; ++i) *next++ = digitAt(digits, static_cast<size_t>(i));
  if (hasPoint_) {
    *next++ = '.';
    const int zeros = p < 0 ? std::min(-p, decimals_) : 0;
    next = std::fill_n(next, zeros, '0');
    const size_t used = static_cast<size_t>(std::max(p, 0));
    for (int i = zeros; i < decimals_; ++i) {
      *next++ = digitAt(digits, used + static_cast<size_t>(i - zeros));
    }
  }
  return static_cast<size_t>(next - out);
}

std::string FieldTemplate::exponentText(const DigitString& digits, char letter) const {
  const int integerPlaces = before_ - 1;
  // Placed views the digits of the rounded string, so the string must outlive it.
  const DigitString rounded = roundDigits(digits, integerPlaces + decimals_);
  const Placed placed = place(rounded);
  std::string text(1, digits.sign == '-' ? '-' : ' ');
  for (int i = 0; i < integerPlaces; ++i) text += digitAt(placed.digits, static_cast<size_t>(i));
  if (hasPoint_) {
    text += '.';
    for (int i = 0; i < decimals_; ++i) {
      text += digitAt(placed.digits, static_cast<size_t>(integerPlaces + i));
    }
  }
  const int e = placed.p - integerPlaces;
  const int magnitude = e < 0 ? -e : e;
  text += letter;
  text += e < 0 ? '-' : '+';
  text += magnitude >= 100 ? '%' : static_cast<char>('0' + magnitude / 10 % 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

}  // namespace t2a
