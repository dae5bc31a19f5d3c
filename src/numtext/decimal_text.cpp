#include "numtext/decimal_text.h"

#include <algorithm>
#include <cstring>

namespace t2a {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Far beyond any exponent that leaves a digit within kMostWholeDigits of
// the point in a text of at most 32,767 bytes, and far from overflow.
constexpr long kExponentCap = 1'000'000'000;

// Adds one to the digits from `first` to `end`, carrying; "99" becomes
// "100", its new first digit written before `first`. Returns where the
// digits begin.
char* increment(char* first, char* end) {
  for (char* at = end; at != first;) {
    if (*--at != '9') {
      ++*at;
      return first;
    }
    *at = '0';
  }
  *--first = '1';
  return first;
}

}  // namespace

std::optional<DecimalView> DecimalView::parse(std::string_view text) {
  DecimalView number;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
  // The whole digits, the point, the decimals: taken as runs.
  const std::size_t wholeStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  std::string_view whole = text.substr(wholeStart, i - wholeStart);
  std::string_view decimals;
  if (i < text.size() && text[i] == '.') {
    const std::size_t decimalsStart = ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
    decimals = text.substr(decimalsStart, i - decimalsStart);
  }
  if (whole.empty() && decimals.empty()) return std::nullopt;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    for (; i < text.size() && isDigit(text[i]); ++i) {
      exponent = std::min(kExponentCap, exponent * 10 + (text[i] - '0'));
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  // The digits without the zeros before the first other one and after the
  // last, the exponent counting the trailing ones.
  number.exponent = exponent - static_cast<long>(decimals.size());
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  if (whole.empty()) {
    while (!decimals.empty() && decimals.front() == '0') decimals.remove_prefix(1);
  }
  if (whole.empty() && decimals.empty()) {
    number.negative = false;
    number.exponent = 0;
    return number;
  }
  long trail = 0;
  while (!decimals.empty() && decimals.back() == '0') {
    decimals.remove_suffix(1);
    ++trail;
  }
  if (decimals.empty()) {
    while (whole.back() == '0') {
      whole.remove_suffix(1);
      ++trail;
    }
  }
  number.exponent += trail;
  number.first = whole;
  number.second = decimals;
  return number;
}

std::optional<DecimalText> DecimalText::parse(std::string_view text) {
  const auto view = DecimalView::parse(text);
  if (!view) return std::nullopt;
  DecimalText number;
  number.negative = view->negative;
  number.exponent = view->exponent;
  number.digits.reserve(view->size());
  number.digits.append(view->first).append(view->second);
  return number;
}

bool roundToPlaces(const DecimalView& number, int places, Rounding rounding, FixedDigits& fixed) {
  const long count = static_cast<long>(number.size());
  if (count + number.exponent > kMostWholeDigits) return false;
  // The value times 10^places, from digits[1], its digits kept, and
  // whether what is dropped rounds it up.
  char* const begin = fixed.digits + 1;
  char* end = begin;
  bool up = false;
  const long shift = number.exponent + places;
  const auto copy = [&](std::size_t n) {
    const std::size_t fromFirst = std::min(n, number.first.size());
    if (fromFirst > 0) std::memcpy(end, number.first.data(), fromFirst);
    if (n > fromFirst) std::memcpy(end + fromFirst, number.second.data(), n - fromFirst);
    end += n;
  };
  if (shift >= 0) {
    copy(static_cast<std::size_t>(count));
    std::memset(end, '0', static_cast<std::size_t>(shift));
    end += shift;
  } else {
    const long keep = count + shift;
    if (keep > 0) copy(static_cast<std::size_t>(keep));
    up = rounding == Rounding::kHalfUp && keep >= 0 && keep < count &&
         number.digit(static_cast<std::size_t>(keep)) >= '5';
  }
  char* first = up ? increment(begin, end) : begin;
  while (first != end && *first == '0') ++first;
  const std::size_t length = static_cast<std::size_t>(end - first);
  const std::size_t decimals = static_cast<std::size_t>(places);
  fixed.negative = number.negative && length > 0;
  fixed.places = decimals;
  if (length <= decimals) {
    // "0", zeros, then the digits: moved to the buffer's start.
    std::memmove(fixed.digits + 1 + decimals - length, first, length);
    fixed.digits[0] = '0';
    std::memset(fixed.digits + 1, '0', decimals - length);
    fixed.start = 0;
    fixed.wholeSize = 1;
  } else {
    fixed.start = static_cast<std::size_t>(first - fixed.digits);
    fixed.wholeSize = length - decimals;
  }
  return true;
}

bool roundTextToPlaces(std::string_view text, int places, Rounding rounding, FixedDigits& fixed) {
  const char* at = text.data();
  const char* const end = at + text.size();
  const bool negative = at != end && *at == '-';
  if (at != end && (*at == '-' || *at == '+')) ++at;
  const char* const whole = at;
  while (at != end && *at == '0') ++at;
  const char* const first = at;
  while (at != end && isDigit(*at)) ++at;
  const char* const wholeEnd = at;
  if (wholeEnd - first > kMostWholeDigits) return false;
  // The whole digits ("0" for none), then `places` decimals, copied as
  // they are read.
  char* out = fixed.digits;
  if (first == wholeEnd) *out++ = '0';
  for (const char* d = first; d != wholeEnd; ++d) *out++ = *d;
  char* const fraction = out;
  char* const fractionEnd = out + places;
  const char* dropped = at;  // the first decimal not kept
  bool decimals = false;
  if (at != end && *at == '.') {
    const char* const point = at++;
    while (at != end && out != fractionEnd && isDigit(*at)) *out++ = *at++;
    dropped = at;
    while (at != end && isDigit(*at)) ++at;
    decimals = at != point + 1;
  }
  if (at != end || (wholeEnd == whole && !decimals)) return false;
  while (out != fractionEnd) *out++ = '0';
  if (rounding == Rounding::kHalfUp && dropped != at && *dropped >= '5') {
    if (places == 0 || out[-1] == '9') return false;
    ++out[-1];
  } else if (negative && first == wholeEnd) {
    // A negative zero, whose sign the plain path drops.
    const char* d = fraction;
    while (d != fractionEnd && *d == '0') ++d;
    if (d == fractionEnd) return false;
  }
  fixed.negative = negative;
  fixed.start = 0;
  fixed.places = static_cast<std::size_t>(places);
  fixed.wholeSize = static_cast<std::size_t>(fraction - fixed.digits);
  return true;
}

std::optional<FixedText> toPlaces(const DecimalText& number, int places, Rounding rounding) {
  DecimalView view;
  view.negative = number.negative;
  view.first = number.digits;
  view.exponent = number.exponent;
  FixedDigits digits;
  if (!roundToPlaces(view, places, rounding, digits)) return std::nullopt;
  FixedText fixed;
  fixed.negative = digits.negative;
  fixed.whole.assign(digits.whole());
  fixed.fraction.assign(digits.fraction());
  return fixed;
}

}  // namespace t2a
