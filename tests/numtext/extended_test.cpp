/*
 * Checks the software 80-bit floating-point type Extended, first on hand-worked cases and then, on
 * x86-64 with a 64-bit long double, against the processor. The hand cases build values from sign,
 * biased exponent and 64-bit significand, run a conversion, product or comparison, and compare the
 * resulting fields or the narrowed double or float. Results too large for the target must raise
 * Failure, which codeOf turns into a number that can be compared. The random tests move the same
 * operands through long double by copying bytes, so both sides start from identical bits.
 */
#include "numtext/extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "base/failure.h"

namespace t2a {
namespace {

Extended parts(bool negative, std::uint16_t exponent, std::uint64_t significand) {
  return Extended::fromParts(negative, exponent, significand);
}

// Compares the encoding field by field rather than by value, so that -0 and +0 count as different
// and a subnormal must have exponent 0.
void expectParts(Extended e, bool negative, std::uint16_t exponent, std::uint64_t significand) {
  EXPECT_EQ(e.negative(), negative);
  EXPECT_EQ(e.biasedExponent(), exponent);
  EXPECT_EQ(e.significand(), significand);
}

// Gives the code of the Failure that the operation raises, or 0 when it returns normally. The
// parameter is a plain function pointer, so a lambda passed here cannot capture and has to build
// its operands itself.
ErrorCode codeOf(void (*operation)()) {
  try {
    operation();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

// The leading bit of a significand, which this format stores explicitly. It must be set whenever
// the biased exponent is not 0; with exponent 16383 and no other bit it is 1.0.
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

TEST(ExtendedConversion, DoublesAreExact) {
  expectParts(Extended::fromDouble(1.0), false, 16383, kTop);
  // 0.75 is 1.5 x 2^-1, hence exponent 16383 - 1 and the top two significand bits.
  expectParts(Extended::fromDouble(-0.75), true, 16382, kTop | (kTop >> 1));
  expectParts(Extended::fromDouble(0.0), false, 0, 0);
  expectParts(Extended::fromDouble(-0.0), true, 0, 0);
  // The smallest subnormal double, 2^-1074, is a normal Extended.
  expectParts(Extended::fromDouble(std::numeric_limits<double>::denorm_min()), false, 16383 - 1074,
              kTop);
  // The 53 one bits of the largest double sit at the top of the 64, leaving 11 zeros below.
  expectParts(Extended::fromDouble(std::numeric_limits<double>::max()), false, 16383 + 1023,
              ~std::uint64_t{0} << 11);
  EXPECT_EQ(Extended::fromDouble(0.1).toDouble(), 0.1);
}

TEST(ExtendedConversion, IntegersAreExact) {
  // All 64 bits fit, and the top one weighs 2^63, which gives the exponent 16383 + 63.
  expectParts(Extended::fromUint64(~std::uint64_t{0}), false, 16383 + 63, ~std::uint64_t{0});
  expectParts(Extended::fromUint64(0), false, 0, 0);
}

TEST(ExtendedConversion, InfinityAndNanAreInvalid) {
  EXPECT_EQ(codeOf([] { Extended::fromDouble(std::numeric_limits<double>::infinity()); }), 6);
  EXPECT_EQ(codeOf([] { Extended::fromDouble(std::numeric_limits<double>::quiet_NaN()); }), 6);
}

TEST(ExtendedMultiply, RoundsTheExactProductOnceToNearestEven) {
  // (2^64 - 1)^2 = (2^64 - 2) * 2^64 + 1: the dropped part is far below one half.
  const Extended max = Extended::fromUint64(~std::uint64_t{0});
  expectParts(max * max, false, 16383 + 127, ~std::uint64_t{0} - 1);
  // (2^63 + 1) * 3 = 2^64 + 2^63 + 3: the one dropped bit is a tie, the kept
  // bits are odd, so it rounds up.
  const Extended a = Extended::fromUint64(kTop + 1);
  expectParts(a * Extended::fromUint64(3), false, 16383 + 64, (kTop | (kTop >> 1)) + 2);
  const Extended odd = Extended::fromUint64(kTop + 3);  // ...011
  const Extended half = Extended::fromDouble(0.5);
  expectParts(odd * half, false, 16383 + 62, kTop + 3);  // exact, no rounding
  expectParts(parts(true, 16383, kTop) * Extended::fromDouble(2.0), true, 16384, kTop);
}

TEST(ExtendedMultiply, UnderflowIsGradualAndOverflowRaises) {
  const Extended tiny = parts(false, 1, kTop);  // the smallest normal, 2^-16382
  // Exponent 0 has the same scale as exponent 1 but no leading bit, so halving moves the
  // significand right by one. The last place is then worth 2^-16445: 2^-16382 x 2^-64 is half of
  // it, and 1.5 times that is three quarters, which rounds up to 1.
  expectParts(tiny * Extended::fromDouble(0.5), false, 0, kTop >> 1);
  expectParts(tiny * Extended::fromDouble(std::ldexp(1.0, -64)), false, 0, 0);  // a tie to 0
  expectParts(tiny * Extended::fromDouble(std::ldexp(1.5, -64)), false, 0, 1);
  // A product far below the last place becomes zero but keeps its negative sign.
  expectParts(parts(true, 1, kTop) * tiny, true, 0, 0);
  // 2^16383 doubled would need the exponent 32767, which the format reserves for infinity and NaN.
  EXPECT_EQ(codeOf([] {
              const Extended huge = Extended::fromParts(false, 32766, kTop);
              (void)(huge * Extended::fromDouble(2.0));
            }),
            6);
}

TEST(ExtendedCompare, OrdersByValue) {
  const Extended minusTwo = Extended::fromDouble(-2.0);
  const Extended minusOne = Extended::fromDouble(-1.0);
  const Extended subnormal = parts(false, 0, 5);
  const Extended smallestNormal = parts(false, 1, kTop);
  const Extended one = Extended::fromDouble(1.0);
  const Extended minusZero = Extended::fromDouble(-0.0);
  // Neither zero is below the other, so the sign of a zero must not take part in the order.
  EXPECT_FALSE(Extended() < minusZero);
  EXPECT_FALSE(minusZero < Extended());
  EXPECT_TRUE(minusTwo < minusOne);
  EXPECT_TRUE(minusOne < Extended());
  EXPECT_TRUE(Extended() < subnormal);
  EXPECT_TRUE(subnormal < smallestNormal);
  EXPECT_TRUE(smallestNormal < one);
  EXPECT_FALSE(one < one);
  EXPECT_FALSE(minusOne < minusOne);
  EXPECT_TRUE(parts(true, 0, 5) < Extended());
  EXPECT_TRUE(minusOne < one);
}

TEST(ExtendedRound, ToDoubleTiesToEvenWithSubnormals) {
  // 1 + 2^-53 is a tie: to even gives 1; 1 + 3 * 2^-53 rounds up to 1 + 2^-51.
  EXPECT_EQ(parts(false, 16383, kTop | (1u << 10)).toDouble(), 1.0);
  EXPECT_EQ(parts(false, 16383, kTop | (3u << 10)).toDouble(), 1.0 + std::ldexp(1.0, -51));
  // Narrowing drops 11 bits, and bit 10 alone is exactly half a unit. The extra lowest bit breaks
  // the tie, so it must not be lost before the rounding is decided.
  EXPECT_EQ(parts(false, 16383, kTop | (1u << 10) | 1).toDouble(), 1.0 + std::ldexp(1.0, -52));
  // 2^-1075 is half the smallest subnormal: a tie to zero; a little more rounds up.
  EXPECT_EQ(parts(false, 16383 - 1075, kTop).toDouble(), 0.0);
  EXPECT_EQ(parts(false, 16383 - 1075, kTop | 1).toDouble(),
            std::numeric_limits<double>::denorm_min());
  // The sign is tested with signbit because -0.0 == 0.0 holds.
  EXPECT_TRUE(std::signbit(parts(true, 16383 - 2000, kTop).toDouble()));
  // Rounding up into the smallest normal.
  EXPECT_EQ(parts(false, 16383 - 1023, ~std::uint64_t{0}).toDouble(),
            std::numeric_limits<double>::min());
  EXPECT_EQ(Extended::fromDouble(-1e300).toDouble(), -1e300);
}

TEST(ExtendedRound, ToDoubleRaisesFromTheRoundingThreshold) {
  // (2 - 2^-53) * 2^1023 rounds to infinity; one unit below stays DBL_MAX.
  const std::uint64_t threshold = ~std::uint64_t{0} << 10;
  // The threshold has 54 leading ones; one less clears the 54th, so the dropped part falls just
  // short of half a unit.
  EXPECT_EQ(parts(false, 16383 + 1023, threshold - 1).toDouble(), DBL_MAX);
  EXPECT_EQ(
      codeOf([] { Extended::fromParts(true, 16383 + 1023, ~std::uint64_t{0} << 10).toDouble(); }),
      6);
}

TEST(ExtendedRound, ToFloat) {
  EXPECT_EQ(Extended::fromDouble(0.1).toFloat(), 0.1f);
  // A float keeps 24 bits and drops 40, so bit 39 alone is half a unit.
  EXPECT_EQ(parts(false, 16383, kTop | (std::uint64_t{1} << 39)).toFloat(), 1.0f);  // a tie
  // 1.5 units of the smallest subnormal float lie midway between 1 and 2 units, and the even
  // choice is 2, or 2^-148.
  EXPECT_EQ(Extended::fromDouble(std::ldexp(1.5, -149)).toFloat(), std::ldexp(1.0f, -148));
  EXPECT_EQ(Extended::fromDouble(std::ldexp(1.0, -150)).toFloat(), 0.0f);
  EXPECT_EQ(Extended::fromDouble(FLT_MAX).toFloat(), FLT_MAX);
  EXPECT_EQ(codeOf([] { Extended::fromDouble(3.5e38).toFloat(); }), 6);
}

#if defined(__x86_64__) && LDBL_MANT_DIG == 64

// The hardware double-extended format as an independent oracle.
long double toLongDouble(Extended e) {
  // Only ten bytes carry the value: the significand in the first eight, then sign and exponent in
  // two. Zeroing the array gives the padding bytes a defined value.
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint64_t significand = e.significand();
  const std::uint16_t top =
      static_cast<std::uint16_t>(e.biasedExponent() | (e.negative() ? 0x8000 : 0));
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &top, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

Extended fromLongDouble(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  std::uint64_t significand;
  std::uint16_t top;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&top, bytes + 8, 2);
  return Extended::fromParts((top & 0x8000) != 0, top & 0x7FFF, significand);
}

// Supplies operands from a generator with a fixed seed. The framework builds a new fixture for
// each test, so each one repeats the same sequence on every run.
class ExtendedAgainstHardware : public testing::Test {
 protected:
  // Operands spread over the whole range, with special significands mixed in
  // so that ties and carries occur.
  Extended randomOperand() {
    const std::uint64_t patterns[] = {kTop, ~std::uint64_t{0}, kTop | 1, 0xCCCCCCCCCCCCCCCDu};
    std::uint64_t significand = random_() | kTop;
    if (random_() % 4 == 0) significand = patterns[random_() % 4];
    // Clears up to 63 low bits, which makes exact products and ties more likely; the leading bit
    // stays set.
    if (random_() % 8 == 0) significand &= ~std::uint64_t{0} << (random_() % 64);
    int exponent = static_cast<int>(random_() % 32766) + 1;
    // Half of the normal exponents are drawn within about 100 of the bias, because two drawn from
    // the full range would often overflow or underflow.
    if (random_() % 2 == 0) exponent = 16383 + static_cast<int>(random_() % 200) - 100;
    // The shift of at least one clears the leading bit, as exponent 0 requires, and a shift of at
    // most 63 leaves the significand nonzero.
    if (random_() % 16 == 0) {
      return Extended::fromParts(random_() % 2 == 0, 0, significand >> (1 + random_() % 63));
    }
    return Extended::fromParts(random_() % 2 == 0, static_cast<std::uint16_t>(exponent),
                               significand);
  }

  std::mt19937_64 random_{20240611};
};

bool isInfinite(long double v) { return std::isinf(v); }

TEST_F(ExtendedAgainstHardware, Multiplication) {
  for (int i = 0; i < 200000; ++i) {
    const Extended a = randomOperand();
    const Extended b = randomOperand();
    const long double product = toLongDouble(a) * toLongDouble(b);
    // The operands are finite, so an infinite product means overflow, exactly where the software
    // product must raise.
    if (isInfinite(product)) {
      EXPECT_THROW((void)(a * b), Failure);
    } else {
      const Extended mine = a * b;
      ASSERT_EQ(toLongDouble(mine), product) << i;
      // Equality cannot tell the zeros apart, so the sign is checked separately; the exponent
      // check then pins the encoding at the subnormal border.
      ASSERT_EQ(mine.negative(), std::signbit(product)) << i;
      ASSERT_EQ(fromLongDouble(product).biasedExponent(), mine.biasedExponent()) << i;
    }
  }
}

TEST_F(ExtendedAgainstHardware, RoundingToDoubleAndSingle) {
  for (int i = 0; i < 200000; ++i) {
    Extended a = randomOperand();
    if (i % 2 == 0) {  // near the ranges of double and single
      // Exponents from 2^-1200 to 2^1199 reach past both ends of the double range. The leading bit
      // is set again because the operand may have been subnormal.
      a = Extended::fromParts(
          a.negative(),
          static_cast<std::uint16_t>(16383 + static_cast<int>(random_() % 2400) - 1200),
          a.significand() | kTop);
    }
    const long double wide = toLongDouble(a);
    const double d = static_cast<double>(wide);
    if (std::isinf(d)) {
      EXPECT_THROW(a.toDouble(), Failure) << i;
    } else {
      const double mine = a.toDouble();
      ASSERT_EQ(mine, d) << i;
      ASSERT_EQ(std::signbit(mine), std::signbit(d)) << i;
    }
    // Narrowed from the wide value, not from the double, since rounding twice can give a different
    // float.
    const float f = static_cast<float>(wide);
    if (std::isinf(f)) {
      EXPECT_THROW(a.toFloat(), Failure) << i;
    } else {
      ASSERT_EQ(a.toFloat(), f) << i;
    }
    const Extended b = randomOperand();
    // Asking in both orders also covers equal operands, where both answers must be false.
    ASSERT_EQ(a < b, toLongDouble(a) < toLongDouble(b)) << i;
    ASSERT_EQ(b < a, toLongDouble(b) < toLongDouble(a)) << i;
  }
}

#endif

}  // namespace
}  // namespace t2a
