// Extended: an IEEE 754 double-extended value as a small portable value type,
// so that every architecture gives the same bits (no x87 long double).
//
// Invariant: value = (-1)^negative * significand * 2^(biasedExponent - kSignificandOffset),
// the leading bit explicit (kSignificandOffset is 16446): a normal value has bit 63
// set and a biased exponent of 1 to 32766; zero and subnormals have biased
// exponent 0 (a subnormal's value is significand * 2^(1 - 16446)).
// Infinities and NaNs are never held: making one raises 6.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "numtext/uint128.h"

namespace t2a {

class Extended {
 public:
  static constexpr int kBias = 16383;
  // The bias and the 63 places of the significand after its leading bit.
  static constexpr int kSignificandOffset = kBias + 63;

  constexpr Extended() = default;  // +0

  // Exact conversions. An infinity or a NaN is never held: it raises 6 (an
  // invalid operand).
  static Extended fromDouble(double value);
  static Extended fromUint64(std::uint64_t value) noexcept;
  static constexpr Extended fromParts(bool negative, std::uint16_t biasedExponent,
                                      std::uint64_t significand) noexcept {
    Extended e;
    e.negative_ = negative;
    e.exponent_ = biasedExponent;
    e.significand_ = significand;
    return e;
  }

  bool negative() const noexcept { return negative_; }
  std::uint16_t biasedExponent() const noexcept { return exponent_; }
  std::uint64_t significand() const noexcept { return significand_; }
  bool isZero() const noexcept { return significand_ == 0; }

  // Rounded to the nearest Extended, ties to even: the exact 64 x 64 -> 128
  // bit product, then one rounding. Overflow raises 6; underflow is silent
  // (a subnormal or zero).
  friend Extended operator*(Extended a, Extended b);

  // operator* on two normal magnitudes' parts, into the first: false, with
  // nothing changed, when the product is not normal. Overflow raises 6.
  static bool multiplyNormal(std::uint16_t& exponent, std::uint64_t& significand,
                             std::uint16_t otherExponent, std::uint64_t otherSignificand);

  // Numeric comparison; +0 and -0 are equal.
  friend bool operator<(Extended a, Extended b) noexcept {
    if (a.isZero() && b.isZero()) return false;
    if (a.negative_ != b.negative_) return a.negative_;
    // Same sign: the invariant orders magnitudes by (exponent, significand).
    const bool smallerMagnitude =
        a.exponent_ != b.exponent_ ? a.exponent_ < b.exponent_ : a.significand_ < b.significand_;
    const bool equalMagnitude = a.exponent_ == b.exponent_ && a.significand_ == b.significand_;
    if (equalMagnitude) return false;
    return a.negative_ ? !smallerMagnitude : smallerMagnitude;
  }
  friend bool operator>=(Extended a, Extended b) noexcept { return !(a < b); }

  // Rounded to nearest, ties to even, with subnormal results; a value beyond
  // the range of the target raises 6.
  double toDouble() const;
  float toFloat() const;

 private:
  [[noreturn]] static void failOverflow();
  // The cases the fast conversions leave: a subnormal, infinite or NaN
  // double, and a double result that is subnormal, zero or beyond range.
  static Extended fromUnusualDouble(std::uint64_t bits);
  double toUnusualDouble() const;

  bool negative_ = false;
  std::uint16_t exponent_ = 0;
  std::uint64_t significand_ = 0;
};

inline bool Extended::multiplyNormal(std::uint16_t& exponent, std::uint64_t& significand,
                                     std::uint16_t otherExponent, std::uint64_t otherSignificand) {
  // The product has 127 or 128 bits; one of 127 bits moves up a place, so
  // the high half is the 64 bits kept and the low half what is dropped.
  const Uint128 product = wideProduct(significand, otherSignificand);
  const int top = static_cast<int>(product >> 127);
  const Uint128 aligned = top != 0 ? product : product << 1;
  int biased = exponent + otherExponent - kBias + top;
  if (biased < 1) return false;
  std::uint64_t kept = static_cast<std::uint64_t>(aligned >> 64);
  const auto dropped = static_cast<std::uint64_t>(aligned);
  const std::uint64_t half = std::uint64_t{1} << 63;
  if (dropped > half || (dropped == half && (kept & 1) != 0)) {
    if (++kept == 0) {  // the carry made one bit more
      kept = half;
      ++biased;
    }
  }
  if (biased > 32766) failOverflow();
  exponent = static_cast<std::uint16_t>(biased);
  significand = kept;
  return true;
}

inline Extended Extended::fromUint64(std::uint64_t value) noexcept {
  if (value == 0) return Extended();
  const int shift = std::countl_zero(value);
  return fromParts(false, static_cast<std::uint16_t>(kSignificandOffset - shift), value << shift);
}

inline Extended Extended::fromDouble(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0 || biased == 0x7FF) return fromUnusualDouble(bits);
  // A normal double: its 53 bits move to the top, the exponent rebiases.
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t significand = (fraction | (std::uint64_t{1} << 52)) << 11;
  return fromParts((bits >> 63) != 0, static_cast<std::uint16_t>(biased - 1023 + kBias),
                   significand);
}

inline double Extended::toDouble() const {
  // A normal double, if any: 53 of the 64 bits are kept.
  if (exponent_ < kSignificandOffset - 11 - 1074) return toUnusualDouble();
  std::uint64_t kept = significand_ >> 11;
  const std::uint64_t dropped = significand_ & 0x7FF;
  int biased = exponent_ - kBias + 1023;
  if (dropped > 0x400 || (dropped == 0x400 && (kept & 1) != 0)) {
    if (++kept == std::uint64_t{1} << 53) {  // the carry made one bit more
      kept >>= 1;
      ++biased;
    }
  }
  if (biased > 2046) failOverflow();
  const std::uint64_t bits = (negative_ ? std::uint64_t{1} << 63 : 0) |
                             (static_cast<std::uint64_t>(biased) << 52) |
                             (kept & ((std::uint64_t{1} << 52) - 1));
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace t2a
