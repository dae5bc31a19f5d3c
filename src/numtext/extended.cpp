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

constexpr Format kExtendedFormat{64, 1 - Extended::kSignificandOffset};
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

// The exact value mantissa * 2^exponent rounded to the format: to nearest,
// ties to even, gradual underflow. A mantissa of 0 gives 0.
Rounded roundToFormat(Uint128 mantissa, int exponent, Format format) noexcept {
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
  if (dropped > half || (dropped == half && (kept & 1) != 0)) ++result;
  if (result == Uint128{1} << format.precision) {  // the carry made one bit more
    result >>= 1;
    ++quantum;
  }
  return {static_cast<std::uint64_t>(result), quantum};
}

// The exponent of the last significand bit of a held Extended value.
int quantumOf(std::uint16_t biasedExponent) noexcept {
  return (biasedExponent == 0 ? 1 : biasedExponent) - Extended::kSignificandOffset;
}

}  // namespace

// Packs a rounded result; an exponent beyond the largest finite one raises 6.
static Extended packExtended(bool negative, Rounded r) {
  if (r.significand == 0) return Extended::fromParts(negative, 0, 0);
  if ((r.significand >> 63) == 0) return Extended::fromParts(negative, 0, r.significand);
  const int biased = r.quantum + Extended::kSignificandOffset;
  if (biased > 32766) raise(errc::kOverflow);
  return Extended::fromParts(negative, static_cast<std::uint16_t>(biased), r.significand);
}

static Extended fromExact(bool negative, std::uint64_t mantissa, int exponent) noexcept {
  const Rounded r = roundToFormat(mantissa, exponent, kExtendedFormat);
  const std::uint16_t biased =
      (r.significand >> 63) == 0
          ? 0
          : static_cast<std::uint16_t>(r.quantum + Extended::kSignificandOffset);
  return Extended::fromParts(negative, biased, r.significand);
}

Extended Extended::fromUnusualDouble(std::uint64_t bits) {
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) raise(errc::kOverflow);  // never held: an invalid operand
  return fromExact(negative, fraction, -1074);  // a subnormal or zero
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
  return packExtended(negative, roundToFormat(product, quantum, kExtendedFormat));
}

void Extended::failOverflow() { raise(errc::kOverflow); }

double Extended::toUnusualDouble() const {
  const Rounded r = roundToFormat(significand_, quantumOf(exponent_), kDoubleFormat);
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
  const Rounded r = roundToFormat(significand_, quantumOf(exponent_), kSingleFormat);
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
