#include "numtext/digits.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "numtext/extended.h"
#include "numtext/power_of_ten.h"
#include "numtext/uint128.h"

namespace t2a {
namespace {

// 922 x 2^-64: a little less than half a unit of the sixteenth digit of a
// value between 0.1 and 1.
constexpr std::uint64_t kHalfUnitAddend = 922;

// 1 - 922 x 2^-64, the first scaled value whose sixteen digits would reach 1.
constexpr Extended kScaledLimit =
    Extended::fromParts(false, 16382, ~std::uint64_t{0} - kHalfUnitAddend + 1);

// The decimal exponent estimated from the biased exponent and the top eight
// bits of the significand (the shift rounds toward minus infinity).
int estimateExponent(const Extended& a) {
  const std::int32_t e = a.biasedExponent();
  const std::int32_t top = static_cast<std::int32_t>(a.significand() >> 56);
  const std::int32_t numerator = 19728 * e + 77 * (e >> 8) + 154 * top - 323162868;
  return numerator >> 16;
}

// The eight digits of v < 10^8 as bytes of a word, the first in the lowest:
// fours, pairs, then digits split in all lanes at once, each quotient by a
// multiplication exact for its lane's range.
std::uint64_t eightDigitBytes(std::uint32_t v) {
  const std::uint64_t fours = (v / 10000) | (std::uint64_t{v % 10000} << 32);
  const std::uint64_t hundreds = ((fours * 5243) >> 19) & 0x0000007F0000007Fu;
  const std::uint64_t pairs = hundreds | ((fours - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Fu;
  const std::uint64_t ones = pairs - tens * 10;
  return (tens | (ones << 8)) + 0x3030303030303030u;
}

void storeDigitBytes(std::uint64_t bytes, char* out) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &bytes, sizeof bytes);
  } else {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(bytes >> (8 * i));
  }
}

// The number of trailing '0' digits among the eight of a word.
int trailingZeroDigits(std::uint64_t bytes) {
  const std::uint64_t differing = bytes ^ 0x3030303030303030u;
  return differing == 0 ? 8 : std::countl_zero(differing) / 8;
}

// The decimal digits of n into the digit string, as its count says.
void putWhole(std::uint64_t n, DigitString& d) {
  const char* end = std::to_chars(d.digits.data(), d.digits.data() + d.digits.size(), n).ptr;
  d.count = static_cast<int>(end - d.digits.data());
}

// The sixteen digits of 0.1 <= s < kScaledLimit into `out`, and how many of
// them are trailing zeros (PROOFS.md). The first digit is not 0.
int sixteenDigits(const Extended& s, std::array<char, 16>& out) {
  const int shift =
      static_cast<int>(s.biasedExponent()) - Extended::kSignificandOffset + 72;  // 5 to 8
  Uint128 fraction = Uint128{s.significand()} << shift;
  fraction += Uint128{kHalfUnitAddend} << 8;
  constexpr std::uint64_t kTenToSixteen = 10000000000000000u;
  const auto digits = static_cast<std::uint64_t>((fraction * kTenToSixteen) >> 72);
  const std::uint64_t high = eightDigitBytes(static_cast<std::uint32_t>(digits / 100000000));
  storeDigitBytes(high, out.data());
  const auto lowDigits = static_cast<std::uint32_t>(digits % 100000000);
  if (lowDigits == 0) return 8 + trailingZeroDigits(high);  // the first digit is not 0
  const std::uint64_t low = eightDigitBytes(lowDigits);
  storeDigitBytes(low, out.data() + 8);
  return trailingZeroDigits(low);
}

}  // namespace

DigitString significantDigits(double value) {
  DigitString result;
  result.digits[0] = '0';
  if (value == 0.0) return result;
  result.sign = std::signbit(value) ? '-' : ' ';
  const double magnitude = std::fabs(value);
  const Extended a = Extended::fromDouble(magnitude);
  int k = estimateExponent(a);
  Extended s = scaleByPowerOfTen(a, -k);
  if (s >= kScaledLimit) {
    s = s * PowerOfTenTable::power(-1);
    ++k;
  }
  const int n = 16 - sixteenDigits(s, result.digits);
  result.count = n;
  result.exponent = static_cast<std::int16_t>(k - n);
  return result;
}

DigitString significantDigits(float value) { return significantDigits(static_cast<double>(value)); }

DigitString integerDigits(std::int32_t value) {
  DigitString d;
  d.sign = value < 0 ? '-' : ' ';
  const std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  putWhole(magnitude, d);
  return d;
}

DigitString roundDigits(const DigitString& digits, int m) {
  const int n = digits.count;
  if (n <= m) return digits;

  DigitString result = digits;
  result.count = m;
  int exponent = digits.exponent + (n - m);
  if (digits.digits[static_cast<size_t>(m)] >= '5') {
    int i = m - 1;
    while (i >= 0 && result.digits[static_cast<size_t>(i)] == '9') {
      --i;
      ++exponent;
    }
    if (i < 0) {
      result.digits[0] = '1';
      result.count = 1;
    } else {
      ++result.digits[static_cast<size_t>(i)];
      result.count = i + 1;
    }
  } else if (m == 0) {
    result.digits[0] = '0';
    result.count = 1;
    result.exponent = 0;
    return result;
  }
  while (result.count > 1 && result.digits[static_cast<size_t>(result.count - 1)] == '0') {
    --result.count;
    ++exponent;
  }
  result.exponent = static_cast<std::int16_t>(exponent);
  return result;
}

}  // namespace t2a
