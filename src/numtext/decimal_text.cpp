#include "numtext/decimal_text.h"

#include <algorithm>

namespace t2a {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Far beyond any exponent that leaves a digit within kMostWholeDigits of
// the point in a text of at most 32,767 bytes, and far from overflow.
constexpr long kExponentCap = 1'000'000'000;

// Adds one to a text of digits, carrying; "99" becomes "100".
void increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::optional<DecimalText> DecimalText::parse(std::string_view text) {
  DecimalText number;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
  // The whole digits, the point, the decimals: taken as runs.
  const std::size_t wholeStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  const std::string_view whole = text.substr(wholeStart, i - wholeStart);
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
  std::size_t lead = 0;
  while (lead < whole.size() && whole[lead] == '0') ++lead;
  std::string_view first = whole.substr(lead);
  std::string_view second = decimals;
  if (first.empty()) {
    lead = 0;
    while (lead < second.size() && second[lead] == '0') ++lead;
    second = second.substr(lead);
  }
  number.exponent = exponent - static_cast<long>(decimals.size());
  if (first.empty() && second.empty()) {
    number.negative = false;
    number.exponent = 0;
    return number;
  }
  std::size_t trail = 0;
  while (trail < second.size() && second[second.size() - 1 - trail] == '0') ++trail;
  second.remove_suffix(trail);
  if (second.empty()) {
    while (first.back() == '0') {
      first.remove_suffix(1);
      ++trail;
    }
  }
  number.exponent += static_cast<long>(trail);
  number.digits.reserve(first.size() + second.size());
  number.digits.append(first).append(second);
  return number;
}

std::optional<FixedText> toPlaces(const DecimalText& number, int places, Rounding rounding) {
  const long count = static_cast<long>(number.digits.size());
  if (count + number.exponent > kMostWholeDigits) return std::nullopt;
  // The value times 10^places: its digits kept, and whether what is dropped
  // rounds it up.
  std::string scaled;
  bool up = false;
  const long shift = number.exponent + places;
  if (shift >= 0) {
    scaled.reserve(static_cast<std::size_t>(count + shift + 1));
    scaled.assign(number.digits).append(static_cast<std::size_t>(shift), '0');
  } else {
    const long keep = count + shift;
    if (keep > 0) scaled.assign(number.digits, 0, static_cast<std::size_t>(keep));
    up = rounding == Rounding::kHalfUp && keep >= 0 && keep < count &&
         number.digits[static_cast<std::size_t>(keep)] >= '5';
  }
  if (up) increment(scaled);
  const std::size_t first = std::min(scaled.find_first_not_of('0'), scaled.size());
  const std::size_t length = scaled.size() - first;
  const std::size_t decimals = static_cast<std::size_t>(places);
  FixedText fixed;
  fixed.negative = number.negative && length > 0;
  if (length <= decimals) {
    fixed.whole = "0";
    fixed.fraction.assign(decimals - length, '0').append(scaled, first, length);
  } else {
    fixed.whole.assign(scaled, first, length - decimals);
    fixed.fraction.assign(scaled, first + length - decimals, decimals);
  }
  return fixed;
}

}  // namespace t2a
