#include "numtext/digits.h"

#include <cmath>
#include <cstring>

#include "numtext/extended.h"
#include "numtext/power_of_ten.h"

namespace t2a {
namespace {

// 922 x 2^-64: a little less than half a unit of the sixteenth digit of a
// value between 0.1 and 1.
constexpr std::uint64_t kHalfUnitAddend = 922;

// 1 - 922 x 2^-64, the first scaled value whose sixteen digits would reach 1.
constexpr Extended kScaledLimit =
    Extended::fromParts(false, 16382, ~std::uint64_t{0} - kHalfUnitAddend + 1);

// The estimate of the decimal exponent from the biased exponent and the top
// eight bits of the significand, in 32-bit signed arithmetic; the shift is a
// division rounding toward minus infinity.
int estimateExponent(const Extended& a) {
  const std::int32_t e = a.biasedExponent();
  const std::int32_t top = static_cast<std::int32_t>(a.significand() >> 56);
  const std::int32_t numerator = 19728 * e + 77 * (e >> 8) + 154 * top - 323162868;
  return numerator >> 16;
}

// The two digits of each number below 100.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The four digits of v < 10^4, leading zeros included.
void fourDigits(std::uint32_t v, char* out) {
  std::memcpy(out, &kDigitPairs[2 * (v / 100)], 2);
  std::memcpy(out + 2, &kDigitPairs[2 * (v % 100)], 2);
}

// The eight digits of v < 10^8, leading zeros included.
void eightDigits(std::uint32_t v, char* out) {
  fourDigits(v / 10000, out);
  fourDigits(v % 10000, out + 4);
}

// The sixteen digits of floor((s + 922 x 2^-64) x 10^16) for 0.1 <= s <
// 1 - 922 x 2^-64, written into `out`: s is a multiple of 2^-72, so the sum
// is an exact 72-bit fraction f, and the digits are those of the integer
// floor(f x 10^16 / 2^72), the same digits that sixteen multiplications by
// ten would move above bit 72 one by one.
void sixteenDigits(const Extended& s, std::array<char, 16>& out) {
  using u128 = unsigned __int128;
  const int shift = static_cast<int>(s.biasedExponent()) - 16446 + 72;  // 5 to 8
  u128 fraction = static_cast<u128>(s.significand()) << shift;
  fraction += static_cast<u128>(kHalfUnitAddend) << 8;
  constexpr std::uint64_t kTenToSixteen = 10000000000000000u;
  const auto digits = static_cast<std::uint64_t>((fraction * kTenToSixteen) >> 72);
  eightDigits(static_cast<std::uint32_t>(digits / 100000000), out.data());
  eightDigits(static_cast<std::uint32_t>(digits % 100000000), out.data() + 8);
}

}  // namespace

DigitString significantDigits(double value) {
  DigitString result;
  result.digits[0] = '0';
  if (value == 0.0) return result;
  result.sign = std::signbit(value) ? '-' : ' ';

  const Extended a = Extended::fromDouble(std::fabs(value));
  int k = estimateExponent(a);
  Extended s = scaleByPowerOfTen(a, -k);
  if (s >= kScaledLimit) {
    s = s * PowerOfTenTable::power(-1);
    ++k;
  }
  sixteenDigits(s, result.digits);

  int n = 16;
  while (n > 1 && result.digits[static_cast<size_t>(n - 1)] == '0') --n;
  result.count = n;
  result.exponent = static_cast<std::int16_t>(k - n);
  return result;
}

DigitString significantDigits(float value) { return significantDigits(static_cast<double>(value)); }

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
