#include "numtext/field_template.h"

#include <algorithm>
#include <cstring>

#include "base/failure.h"
#include "numtext/digits.h"

namespace t2a {
namespace {

constexpr size_t kLongestNumericField = 24;

// Runs of blanks and zeros for the fixed forms, longer than any run of them.
constexpr char kBlanks[] = "                                ";
constexpr char kZeros[] = "00000000000000000000000000000000";
static_assert(sizeof kBlanks == 33 && sizeof kZeros == 33);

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

// The digits of a digit string continued with zeros, further than a field
// reads with its 32-byte moves: a fixed form reads from at most p <= B + 4 <=
// 28 on (a template has at most 24 characters), the exponent form fewer.
// Zero's single digit is a 0, so it reads as zeros only.
struct PaddedDigits {
  static constexpr size_t kLength = 64;
  char bytes[kLength];

  explicit PaddedDigits(const DigitString& d) {
    // Fixed-size moves: zeros, all sixteen places of `d`, then zeros over
    // whatever lies past its count.
    std::memset(bytes + 16, '0', kLength - 16);
    std::memcpy(bytes, d.digits.data(), 16);
    std::memset(bytes + d.count, '0', 16);
  }
};

// Copies the first n <= 32 of the 32 bytes at `from` to `to`, which has room
// for 32, and gives the end of the copy: one fixed-size move, whatever n is.
char* copyRun(char* to, const char* from, int n) {
  std::memcpy(to, from, 32);
  return to + n;
}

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
  char text[kRenderRoom];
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
  // Each run is at most 28 bytes, and the text ends at most 29 bytes in.
  char* next = copyRun(out, kBlanks, spaces);
  if (negative) *next++ = '-';
  if (leadingZero) *next++ = '0';
  const int whole = std::max(p, 0);
  next = copyRun(next, digits, whole);
  if (hasPoint_) {
    *next++ = '.';
    const int zeros = p < 0 ? std::min(-p, decimals_) : 0;
    next = copyRun(next, kZeros, zeros);
    next = copyRun(next, digits + whole, decimals_ - zeros);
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
