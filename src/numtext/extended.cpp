#include "numtext/extended.h"

#include <bit>
#include <cstring>

#include "base/failure.h"

namespace t2a {

namespace {

// A binary floating-point format: its precision p (significand bits, the
// leading one included) and the exponent of the unit in the last place of
// its subnormals, which is the smallest quantum it has.
struct Format {
  int precision;
  int minQuantum;
};

constexpr Format kExtendedFormat{64, 1 - 16446};
constexpr Format kDoubleFormat{53, -1074};
constexpr Format kSingleFormat{24, -149};

// value = significand * 2^quantum with significand < 2^precision.
struct Rounded {
  std::uint64_t significand;
  int quantum;
};

int bitLength(Uint128 x) noexcept {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// The exact value (mantissa + sticky) * 2^exponent, where a set `sticky`
// stands for some nonzero amount below the last bit of the mantissa, rounded
// to the format: to nearest, ties to even, gradual underflow. A mantissa of
// 0 gives 0. With `sticky` set the caller must pass more bits than the
// format keeps, so that the sticky part always lies below the rounding bit.
Rounded roundToFormat(Uint128 mantissa, int exponent, bool sticky, Format format) noexcept {
  if (mantissa == 0) return {0, format.minQuantum};
  const int length = bitLength(mantissa);
  int quantum = exponent + length - format.precision;
  if (quantum < format.minQuantum) quantum = format.minQuantum;
  const int shift = quantum - exponent;
  if (shift <= 0) return {static_cast<std::uint64_t>(mantissa << -shift), quantum};
  if (shift > 128) return {0, quantum};  // below half the smallest quantum
  const Uint128 kept = shift == 128 ? 0 : mantissa >> shift;
  const Uint128 half = Uint128{1} << (shift - 1);
  const Uint128 dropped = mantissa & ((half << 1) - 1);
  Uint128 result = kept;
  if (dropped > half || (dropped == half && (sticky || (kept & 1) != 0))) ++result;
  if (result == Uint128{1} << format.precision) {  // the carry made one bit more
    result >>= 1;
    ++quantum;
  }
  return {static_cast<std::uint64_t>(result), quantum};
}

// The exponent of the last significand bit of a held Extended value.
int quantumOf(std::uint16_t biasedExponent) noexcept {
  return (biasedExponent == 0 ? 1 : biasedExponent) - 16446;
}

}  // namespace

// Packs a rounded result; an exponent beyond the largest finite one raises 6.
static Extended packExtended(bool negative, Rounded r) {
  if (r.significand == 0) return Extended::fromParts(negative, 0, 0);
  if ((r.significand >> 63) == 0) return Extended::fromParts(negative, 0, r.significand);
  const int biased = r.quantum + 16446;
  if (biased > 32766) raise(errc::kOverflow);
  return Extended::fromParts(negative, static_cast<std::uint16_t>(biased), r.significand);
}

static Extended fromExact(bool negative, std::uint64_t mantissa, int exponent) noexcept {
  const Rounded r = roundToFormat(mantissa, exponent, false, kExtendedFormat);
  const std::uint16_t biased =
      (r.significand >> 63) == 0 ? 0 : static_cast<std::uint16_t>(r.quantum + 16446);
  return Extended::fromParts(negative, biased, r.significand);
}

Extended Extended::fromUnusualDouble(std::uint64_t bits) {
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) raise(errc::kOverflow);  // never held: an invalid operand
  return fromExact(negative, fraction, -1074);  // a subnormal or zero
}

Extended Extended::fromFloat(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint32_t fraction = bits & ((1u << 23) - 1);
  if (biased == 0xFF) raise(errc::kOverflow);  // never held: an invalid operand
  if (biased == 0) return fromExact(negative, fraction, -149);
  return fromExact(negative, fraction | (1u << 23), biased - 150);
}

Extended Extended::fromInt64(std::int64_t value) noexcept {
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  return fromExact(negative, magnitude, 0);
}

Extended operator*(Extended a, Extended b) {
  const bool negative = a.negative_ != b.negative_;
  if (a.isZero() || b.isZero()) return Extended::fromParts(negative, 0, 0);
  std::uint16_t exponent = a.exponent_;
  std::uint64_t significand = a.significand_;
  if (exponent != 0 && b.exponent_ != 0 &&
      Extended::multiplyNormal(exponent, significand, b.exponent_, b.significand_)) {
    return Extended::fromParts(negative, exponent, significand);
  }
  const Uint128 product = wideProduct(a.significand_, b.significand_);
  const int quantum = quantumOf(a.exponent_) + quantumOf(b.exponent_);
  return packExtended(negative, roundToFormat(product, quantum, false, kExtendedFormat));
}

void Extended::failOverflow() { raise(errc::kOverflow); }

Extended operator/(Extended a, Extended b) {
  if (b.isZero()) raise(a.isZero() ? errc::kOverflow : errc::kDivisionByZero);
  const bool negative = a.negative_ != b.negative_;
  if (a.isZero()) return Extended::fromParts(negative, 0, 0);
  // Normalise both so the quotient of a * 2^64 by b has 64 or 65 bits, then
  // take two more quotient bits so the remainder always lies below the
  // rounding bit.
  const int shiftA = std::countl_zero(a.significand_);
  const int shiftB = std::countl_zero(b.significand_);
  const std::uint64_t dividend = a.significand_ << shiftA;
  const std::uint64_t divisor = b.significand_ << shiftB;
  const Uint128 wide = Uint128{dividend} << 64;
  Uint128 quotient = wide / divisor;
  const Uint128 remainder = (wide % divisor) << 2;
  quotient = (quotient << 2) | (remainder / divisor);
  const bool sticky = remainder % divisor != 0;
  const int exponent =
      (quantumOf(a.exponent_) - shiftA) - (quantumOf(b.exponent_) - shiftB) - 66;
  return packExtended(negative, roundToFormat(quotient, exponent, sticky, kExtendedFormat));
}

bool operator==(Extended a, Extended b) noexcept {
  if (a.isZero() && b.isZero()) return true;
  return a.negative_ == b.negative_ && a.exponent_ == b.exponent_ &&
         a.significand_ == b.significand_;
}

double Extended::toUnusualDouble() const {
  const Rounded r = roundToFormat(significand_, quantumOf(exponent_), false, kDoubleFormat);
  std::uint64_t bits = negative_ ? std::uint64_t{1} << 63 : 0;
  if ((r.significand >> 52) != 0) {
    const int biased = r.quantum + 1075;
    if (biased > 2046) raise(errc::kOverflow);
    bits |= (static_cast<std::uint64_t>(biased) << 52) |
            (r.significand & ((std::uint64_t{1} << 52) - 1));
  } else {
    bits |= r.significand;  // subnormal or zero
  }
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float Extended::toFloat() const {
  const Rounded r = roundToFormat(significand_, quantumOf(exponent_), false, kSingleFormat);
  std::uint32_t bits = negative_ ? 1u << 31 : 0;
  if ((r.significand >> 23) != 0) {
    const int biased = r.quantum + 150;
    if (biased > 254) raise(errc::kOverflow);
    bits |= (static_cast<std::uint32_t>(biased) << 23) |
            static_cast<std::uint32_t>(r.significand & ((1u << 23) - 1));
  } else {
    bits |= static_cast<std::uint32_t>(r.significand);  // subnormal or zero
  }
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace t2a
