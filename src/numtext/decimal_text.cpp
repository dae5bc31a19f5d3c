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
  bool point = false;
  bool anyDigit = false;
  long decimals = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c)) {
      anyDigit = true;
      if (point) ++decimals;
      if (c != '0' || !number.digits.empty()) number.digits += c;  // no leading zeros
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;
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
  number.exponent = exponent - decimals;
  const std::size_t last = number.digits.find_last_not_of('0');
  const std::size_t kept = last == std::string::npos ? 0 : last + 1;
  number.exponent += static_cast<long>(number.digits.size() - kept);
  number.digits.resize(kept);
  if (number.digits.empty()) {
    number.negative = false;
    number.exponent = 0;
  }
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
    scaled = number.digits + std::string(static_cast<std::size_t>(shift), '0');
  } else {
    const long keep = count + shift;
    if (keep > 0) scaled = number.digits.substr(0, static_cast<std::size_t>(keep));
    up = rounding == Rounding::kHalfUp && keep >= 0 && keep < count &&
         number.digits[static_cast<std::size_t>(keep)] >= '5';
  }
  if (up) increment(scaled);
  const std::size_t first = scaled.find_first_not_of('0');
  scaled.erase(0, first == std::string::npos ? scaled.size() : first);
  FixedText fixed;
  fixed.negative = number.negative && !scaled.empty();
  const std::size_t width = static_cast<std::size_t>(places) + 1;
  if (scaled.size() < width) scaled.insert(0, width - scaled.size(), '0');
  fixed.whole = scaled.substr(0, scaled.size() - static_cast<std::size_t>(places));
  fixed.fraction = scaled.substr(scaled.size() - static_cast<std::size_t>(places));
  return fixed;
}

}  // namespace t2a
