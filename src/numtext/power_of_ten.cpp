#include "numtext/power_of_ten.h"

#include <cstdint>
#include <cstdlib>

#include "base/failure.h"

namespace t2a {

namespace {

// The exponents of the table, in its order; the negative half repeats them
// negated.
constexpr std::array<int, 19> kExponents = {1,  2,  3,  4,  5,  6,   7,   8,   16, 24,
                                            32, 40, 48, 56, 64, 128, 192, 256, 320};

// A nonnegative integer of up to 36 x 32 bits (10^320 needs 1064), little end
// first, for the exact computation of the table at compile time.
struct BigInteger {
  static constexpr int kLimbs = 36;
  std::array<std::uint32_t, kLimbs> limb{};

  constexpr void multiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& l : limb) {
      const std::uint64_t product = std::uint64_t{l} * factor + carry;
      l = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
  }
  constexpr void shiftLeftOne() {
    std::uint32_t carry = 0;
    for (auto& l : limb) {
      const std::uint32_t next = l >> 31;
      l = (l << 1) | carry;
      carry = next;
    }
  }
  constexpr bool lessThan(const BigInteger& other) const {
    for (int i = kLimbs - 1; i >= 0; --i) {
      if (limb[i] != other.limb[i]) return limb[i] < other.limb[i];
    }
    return false;
  }
  constexpr void subtract(const BigInteger& other) {
    std::int64_t borrow = 0;
    for (int i = 0; i < kLimbs; ++i) {
      const std::int64_t d = std::int64_t{limb[i]} - other.limb[i] - borrow;
      borrow = d < 0 ? 1 : 0;
      limb[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
  }
  constexpr bool isZero() const {
    for (auto l : limb) {
      if (l != 0) return false;
    }
    return true;
  }
  constexpr int bitLength() const {
    for (int i = kLimbs - 1; i >= 0; --i) {
      for (int b = 31; b >= 0; --b) {
        if ((limb[i] >> b) & 1) return 32 * i + b + 1;
      }
    }
    return 0;
  }
  constexpr bool bit(int position) const {
    return position >= 0 && ((limb[position / 32] >> (position % 32)) & 1) != 0;
  }
};

constexpr BigInteger exactPowerOfTen(int n) {
  BigInteger p;
  p.limb[0] = 1;
  for (int i = 0; i < n; ++i) p.multiplyBy(10);
  return p;
}

// Rounds the 64 leading bits `top` with the next bit `roundBit` and any
// lower bits `sticky` to nearest, ties to even; value = result * 2^quantum.
constexpr Extended roundedExtended(std::uint64_t top, bool roundBit, bool sticky, int quantum) {
  if (roundBit && (sticky || (top & 1) != 0)) {
    if (++top == 0) {
      top = std::uint64_t{1} << 63;
      ++quantum;
    }
  }
  return Extended::fromParts(
      false, static_cast<std::uint16_t>(quantum + Extended::kSignificandOffset), top);
}

constexpr Extended nearestPowerOfTen(int n) {
  const BigInteger p = exactPowerOfTen(n);
  const int length = p.bitLength();
  std::uint64_t top = 0;
  for (int b = length - 1; b >= length - 64; --b) top = (top << 1) | (p.bit(b) ? 1 : 0);
  bool sticky = false;
  for (int b = length - 66; b >= 0; --b) sticky = sticky || p.bit(b);
  return roundedExtended(top, p.bit(length - 65), sticky, length - 64);
}

// 1 / 10^n by binary long division: 64 quotient bits from the first one on,
// the rounding bit, and the remainder as the sticky part.
constexpr Extended nearestReciprocalPowerOfTen(int n) {
  const BigInteger divisor = exactPowerOfTen(n);
  BigInteger remainder;
  remainder.limb[0] = 1;
  int position = 0;  // the quotient bit being made has the weight 2^position
  std::uint64_t top = 0;
  int bits = 0;
  bool roundBit = false;
  while (bits < 65) {
    remainder.shiftLeftOne();
    --position;
    const bool one = !remainder.lessThan(divisor);
    if (one) remainder.subtract(divisor);
    if (bits == 0 && !one) continue;
    if (bits < 64)
      top = (top << 1) | (one ? 1 : 0);
    else
      roundBit = one;
    ++bits;
  }
  // The rounding bit has the weight 2^position, the last kept bit 2^(position + 1).
  return roundedExtended(top, roundBit, !remainder.isZero(), position + 1);
}

constexpr std::array<Extended, 38> makeTable() {
  std::array<Extended, 38> table{};
  for (std::size_t i = 0; i < kExponents.size(); ++i) {
    table[i] = nearestPowerOfTen(kExponents[i]);
    table[i + kExponents.size()] = nearestReciprocalPowerOfTen(kExponents[i]);
  }
  return table;
}

}  // namespace

Extended PowerOfTenTable::power(int exponent) {
  const int magnitude = std::abs(exponent);
  for (std::size_t i = 0; i < kExponents.size(); ++i) {
    if (kExponents[i] == magnitude) {
      return power_of_ten_detail::kConstants[i + (exponent < 0 ? kExponents.size() : 0)];
    }
  }
  raise(errc::kInternalFault);  // not a tabulated exponent: a fault of the caller
}

namespace power_of_ten_detail {

constexpr std::array<Extended, 38> kConstants = makeTable();

void failBeyondTable() { raise(errc::kInternalFault); }  // a fault of the caller

}  // namespace power_of_ten_detail

}  // namespace t2a
