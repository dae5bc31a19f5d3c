// Decimal scaling by tabulated powers of ten. The order of the
// multiplications and the use of rounded reciprocals fix the last bits of
// every scaled value; they are part of the number formats.
#pragma once

#include <array>
#include <cstdint>

#include "numtext/extended.h"

namespace t2a {

// 38 constants, each the Extended nearest to the exact power of ten (ties to
// even), computed exactly: 10^1..10^7, 10^8..10^56 by 8, 10^64..10^320 by 64,
// and the same exponents negated.
class PowerOfTenTable {
 public:
  // The constant for 10^exponent; exponent must be one of the 38 above.
  static Extended power(int exponent);
};

// 10^0 to 10^19, every power of ten a 64-bit integer holds.
inline constexpr std::array<std::uint64_t, 20> kIntegerPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t p = 1;
  for (auto& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();

// a * 10^j with |j| <= 383: |j| = j0 + 8*j1 + 64*j2, and a is multiplied by
// the constants for j0, 8*j1 and 64*j2 in that order (negative constants when
// j < 0), skipping zero digits, each product rounded to the nearest Extended.
Extended scaleByPowerOfTen(Extended a, int j);

namespace power_of_ten_detail {

// The table: the positive powers in the order of PowerOfTenTable, then the negative ones.
extern const std::array<Extended, 38> kConstants;

// The index in the table of 10^(d * 8^level) for the digit d of 1 to 7.
inline constexpr int kFirstIndex[3] = {0, 7, 14};

// Raises the internal fault of a scaling beyond the table.
[[noreturn]] void failBeyondTable();

// A product made on the parts of a value of sign `negative` while it stays
// normal; the general product takes over otherwise.
struct Scaling {
  bool negative;
  std::uint16_t exponent;
  std::uint64_t significand;

  // Multiplies by the constant of the base-8 digit `digit` at `level` from
  // `constants` (a half of the table); a zero digit multiplies by nothing.
  void multiplyBy(const Extended* constants, int level, int digit) {
    if (digit == 0) return;
    const Extended constant = constants[kFirstIndex[level] + digit - 1];
    if (exponent != 0 && Extended::multiplyNormal(exponent, significand, constant.biasedExponent(),
                                                  constant.significand())) {
      return;
    }
    const Extended product = Extended::fromParts(negative, exponent, significand) * constant;
    exponent = product.biasedExponent();
    significand = product.significand();
  }
};

}  // namespace power_of_ten_detail

inline Extended scaleByPowerOfTen(Extended a, int j) {
  using namespace power_of_ten_detail;
  const bool negative = j < 0;
  const int magnitude = negative ? -j : j;
  if (magnitude > 383) failBeyondTable();
  // The constants are normal and positive, so the product keeps the sign.
  const Extended* constants = kConstants.data() + (negative ? kConstants.size() / 2 : 0);
  Scaling scaling{a.negative(), a.biasedExponent(), a.significand()};
  scaling.multiplyBy(constants, 0, magnitude & 7);
  scaling.multiplyBy(constants, 1, (magnitude >> 3) & 7);
  scaling.multiplyBy(constants, 2, magnitude >> 6);
  return Extended::fromParts(a.negative(), scaling.exponent, scaling.significand);
}

}  // namespace t2a
