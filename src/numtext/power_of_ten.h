// Decimal scaling by tabulated powers of ten. The order of the
// multiplications and the use of rounded reciprocals fix the last bits of
// every scaled value; they are part of the number formats.
#pragma once

#include <array>

#include "numtext/extended.h"

namespace t2a {

// 38 constants, each the Extended nearest to the exact power of ten (ties to
// even), computed exactly: 10^1..10^7, 10^8..10^56 by 8, 10^64..10^320 by 64,
// and the same exponents negated.
class PowerOfTenTable {
 public:
  // The constant for 10^exponent; exponent must be one of the 38 above.
  static Extended power(int exponent);
  // The whole table, positive powers first in the order above, then the
  // negative ones in the same order.
  static const std::array<Extended, 38>& all();
};

// a * 10^j with |j| <= 383: |j| = j0 + 8*j1 + 64*j2, and a is multiplied by
// the constants for j0, 8*j1 and 64*j2 in that order (negative constants when
// j < 0), skipping zero digits, each product rounded to the nearest Extended.
Extended scaleByPowerOfTen(Extended a, int j);

}  // namespace t2a
