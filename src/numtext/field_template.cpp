#include "numtext/field_template.h"

#include <algorithm>
#include <cstring>

#include "base/byte_lanes.h"
#include "base/failure.h"
#include "numtext/digits.h"
#include "numtext/power_of_ten.h"

namespace t2a {
namespace {

// The places of a digit string as a field reads them: 32 zeros, the digits,
// and zeros after them, as many as any field reads (PROOFS.md).
struct Places {
  static constexpr int kFirst = 32;  // the place of the first digit
  static_assert(FieldTemplate::kLongestField + 8 <= 32, "the widest field reads within the zeros");
  static_assert(sizeof(DigitString::digits) == 16, "the digits are one 16-byte move");
  char bytes[kFirst + 32];

  explicit Places(const DigitString& d) {
    std::memset(bytes, '0', sizeof bytes);
    std::memcpy(bytes + kFirst, d.digits.data(), 16);
    std::memset(bytes + kFirst + d.count, '0', 16);  // over what lies past the count
  }
  // The place `n` places after the first digit (before it when negative).
  const char* at(int n) const { return bytes + kFirst + n; }
  // The `n` <= 32 places from `from` on, which lie within the places.
  char* copy(char* out, int from, int n) const {
    copyUpTo32(out, at(from), static_cast<std::size_t>(n));
    return out + n;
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
  field.movedBefore_ = field.before_ <= kMostMovedBefore ? field.before_ : 0;
  field.movedWhole_ = kMostMovedShown - field.decimals_;
  return field;
}

char* FieldTemplate::render(std::int32_t value, char* out) const {
  if (!isString_ && !hasPoint_ && before_ <= kShortBefore && value >= 0 &&
      static_cast<std::uint64_t>(value) < kIntegerPowersOfTen[static_cast<size_t>(before_)]) {
    std::memset(out, ' ', kShortBefore);
    char* digit = out + before_;
    auto n = static_cast<std::uint32_t>(value);
    do {
      *--digit = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    return out + before_;
  }
  return render(integerDigits(value), 'E', out);
}

char* FieldTemplate::render(const DigitString& digits, char letter, char* out) const {
  if (isString_) raise(errc::kTypeMismatch);
  const bool negative = digits.sign == '-';
  // A value with no more digits than the field shows keeps them.
  const int m = digits.pointPosition() + decimals_;
  const DigitString rounded = digits.count <= m ? digits
                              : m >= 0          ? roundDigits(digits, m)
                                                : DigitString{};
  const int p = placeOf(rounded);
  const int needed = std::max(p, 0) + (negative ? 1 : 0);
  if (needed > before_) *out++ = '%';
  if (needed > before_ + 4) return exponentText(out, digits, letter);
  // The spaces (over a field's width), the sign, the places before the point
  // (for p <= 0 a 0 where there is room), the point and the decimals.
  static_assert(kLongestText >= 1 + kLongestField);
  std::memset(out, ' ', kLongestField);
  const int spaces = std::max(before_ - needed, 0);
  const int lead = p > 0 ? p : std::min(spaces, 1);
  out += p > 0 ? spaces : spaces - lead;
  if (negative) *out++ = '-';
  const Places places(rounded);
  out = places.copy(out, p - lead, lead);
  if (!hasPoint_) return out;
  *out++ = '.';
  return places.copy(out, p, decimals_);
}

char* FieldTemplate::exponentText(char* out, const DigitString& digits, char letter) const {
  const int integerPlaces = before_ - 1;
  const DigitString rounded = roundDigits(digits, integerPlaces + decimals_);
  const Places places(rounded);
  *out++ = digits.sign == '-' ? '-' : ' ';
  out = std::copy_n(places.at(0), integerPlaces, out);
  if (hasPoint_) {
    *out++ = '.';
    out = std::copy_n(places.at(integerPlaces), decimals_, out);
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
