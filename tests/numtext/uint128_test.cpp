/*
 * Tests 128-bit unsigned arithmetic against slow, independent calculations. Operands travel as
 * pairs of 64-bit halves: make() builds the tested type from a pair and split() turns the result
 * back, while the same pair goes through 16-bit limbs for sums, differences, products and order,
 * or through std::bitset for shifts and bitwise operations. The typed tests run on the portable
 * class and, where the compiler has a 128-bit integer, on Uint128 as well. A last test evaluates
 * portable arithmetic at compile time.
 */
#include "numtext/uint128.h"

#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace t2a {
namespace {

// The oracle: numbers as little-endian 16-bit limbs, worked digit by digit
// the schoolbook way, sharing nothing with the code under test.
template <std::size_t N>
using Limbs = std::array<std::uint32_t, N>;

// The neutral form in which operands and results are compared, whatever type is under test.
struct Halves {
  std::uint64_t high;
  std::uint64_t low;
  friend bool operator==(const Halves&, const Halves&) = default;
};

std::string hex(Halves h) {
  // Two groups of 16 digits, a colon and the terminator take 34 characters.
  char text[40];
  std::snprintf(text, sizeof text, "%016llx:%016llx", static_cast<unsigned long long>(h.high),
                static_cast<unsigned long long>(h.low));
  return text;
}

// Limb 0 is the lowest and limbs 4 to 7 come from the high half, so {1, 0} sets only limb 4. The
// 32-bit elements hold 16-bit digits, which leaves room for carries.
Limbs<8> limbsOf(Halves h) {
  Limbs<8> limbs{};
  for (int i = 0; i < 4; ++i) {
    limbs[i] = static_cast<std::uint32_t>(h.low >> (16 * i)) & 0xFFFF;
    limbs[i + 4] = static_cast<std::uint32_t>(h.high >> (16 * i)) & 0xFFFF;
  }
  return limbs;
}

// Reads only the lowest eight limbs, so a sixteen-limb product is reduced modulo 2^128 here.
template <std::size_t N>
Halves halvesOf(const Limbs<N>& limbs) {
  Halves h{0, 0};
  for (int i = 0; i < 4; ++i) {
    h.low |= std::uint64_t{limbs[i]} << (16 * i);
    h.high |= std::uint64_t{limbs[i + 4]} << (16 * i);
  }
  return h;
}

// A digit is at most 0xFFFF + 0xFFFF + 1 = 0x1FFFF, so the carry is 0 or 1. The carry out of the
// last limb is dropped, which is the wrap modulo 2^128.
Limbs<8> oracleAdd(const Limbs<8>& a, const Limbs<8>& b) {
  Limbs<8> sum{};
  std::uint32_t carry = 0;
  for (int i = 0; i < 8; ++i) {
    const std::uint32_t digit = a[i] + b[i] + carry;
    sum[i] = digit & 0xFFFF;
    carry = digit >> 16;
  }
  return sum;
}

Limbs<8> oracleSubtract(const Limbs<8>& a, const Limbs<8>& b) {
  Limbs<8> difference{};
  std::uint32_t borrow = 0;
  for (int i = 0; i < 8; ++i) {
    // The 0x10000 lent in advance keeps the unsigned digit from going below zero. Bit 16 survives
    // only if nothing was borrowed: 0 - 1 leaves 0xFFFF and a borrow of 1.
    const std::uint32_t digit = 0x10000 + a[i] - b[i] - borrow;
    difference[i] = digit & 0xFFFF;
    borrow = digit >> 16 ? 0 : 1;
  }
  return difference;
}

Limbs<16> oracleProduct(const Limbs<8>& a, const Limbs<8>& b) {
  Limbs<16> product{};
  for (int i = 0; i < 8; ++i) {
    std::uint32_t carry = 0;
    for (int j = 0; j < 8; ++j) {
      // The largest case, 0xFFFF * 0xFFFF + 2 * 0xFFFF, is exactly 0xFFFFFFFF, so 32 bits are
      // enough.
      const std::uint32_t digit = product[i + j] + a[i] * b[j] + carry;
      product[i + j] = digit & 0xFFFF;
      carry = digit >> 16;
    }
    // Plain assignment is enough, since earlier rows reached no further than limb i + 7.
    product[i + 8] = carry;
  }
  return product;
}

// The highest limb that differs decides; equal numbers are not less.
bool oracleLess(const Limbs<8>& a, const Limbs<8>& b) {
  for (int i = 7; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

std::bitset<128> bitsOf(Halves h) {
  return (std::bitset<128>(h.high) << 64) | std::bitset<128>(h.low);
}

Halves halvesOf(const std::bitset<128>& bits) {
  // to_ullong() throws if a bit above the low 64 is set, so both halves are masked first.
  const std::bitset<128> mask(~std::uint64_t{0});
  return {((bits >> 64) & mask).to_ullong(), (bits & mask).to_ullong()};
}

template <typename T>
T make(Halves h) {
  // The half is widened before the shift; shifting a 64-bit value by 64 would be undefined.
  return (T{h.high} << 64) | T{h.low};
}

template <typename T>
Halves split(T x) {
  return {static_cast<std::uint64_t>(x >> 64), static_cast<std::uint64_t>(x)};
}

// Edge operands around the half and word boundaries, then seeded random ones
// of every length.
std::vector<Halves> operands() {
  constexpr std::uint64_t kMax = ~std::uint64_t{0};
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  std::vector<Halves> values = {
      {0, 0},    {0, 1},        {0, 2},         {0, 0xFFFFFFFF}, {0, 0x100000000}, {0, kTop},
      {0, kMax}, {1, 0},        {1, kMax},      {kTop, 0},       {kMax, kMax},     {kMax, 0},
      {kTop, 1}, {kMax - 1, 1}, {0x12345, 922}, {0, kMax - 1},
  };
  std::mt19937_64 random(20240607);
  for (int i = 0; i < 600; ++i) {
    const Halves h{random(), random()};
    // A right shift by 0 to 127 varies the length of the operands, so small values and an empty
    // high half turn up too. The seed is fixed, which makes a failure repeatable.
    values.push_back(halvesOf(bitsOf(h) >> static_cast<int>(random() % 128)));
  }
  return values;
}

template <typename T>
class Uint128Property : public testing::Test {};

#if defined(__SIZEOF_INT128__)
using Implementations = testing::Types<PortableUint128, Uint128>;
#else
using Implementations = testing::Types<PortableUint128>;
#endif
TYPED_TEST_SUITE(Uint128Property, Implementations);

TYPED_TEST(Uint128Property, WideProductIsTheFullProduct) {
  for (const Halves a : operands()) {
    // The complements supply large factors where the operand is small: for zero, ~a.low is 2^64 -
    // 1.
    for (const std::uint64_t b : {std::uint64_t{0}, std::uint64_t{3}, a.high, ~a.low, ~a.high}) {
      // Both factors sit in the low half, so the full product fits in 128 bits and halvesOf() cuts
      // nothing off.
      const Halves expected = halvesOf(oracleProduct(limbsOf({0, a.low}), limbsOf({0, b})));
      ASSERT_EQ(split(wideProduct(a.low, b)), expected) << hex(a) << " x " << b;
      ASSERT_EQ(split(TypeParam{a.low} * TypeParam{b}), expected) << hex(a) << " x " << b;
    }
  }
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1, hence a high half of 2^64 - 2 and a low half of 1.
  EXPECT_EQ(split(PortableUint128::product(~std::uint64_t{0}, ~std::uint64_t{0})),
            (Halves{~std::uint64_t{0} - 1, 1}));
}

TYPED_TEST(Uint128Property, RingOperationsWrapModulo2To128) {
  const std::vector<Halves> values = operands();
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Halves a = values[i];
    // Pairs each value with one at another place, which keeps the work linear in the number of
    // operands.
    const Halves b = values[(i * 7 + 3) % values.size()];
    const TypeParam x = make<TypeParam>(a), y = make<TypeParam>(b);
    const Limbs<8> la = limbsOf(a), lb = limbsOf(b);
    ASSERT_EQ(split(x + y), halvesOf(oracleAdd(la, lb))) << hex(a) << " + " << hex(b);
    ASSERT_EQ(split(x - y), halvesOf(oracleSubtract(la, lb))) << hex(a) << " - " << hex(b);
    ASSERT_EQ(split(x * y), halvesOf(oracleProduct(la, lb))) << hex(a) << " x " << hex(b);
    ASSERT_EQ(split(x & y), halvesOf(bitsOf(a) & bitsOf(b)));
    ASSERT_EQ(split(x | y), halvesOf(bitsOf(a) | bitsOf(b)));
    ASSERT_EQ(x < y, oracleLess(la, lb)) << hex(a) << " < " << hex(b);
    ASSERT_EQ(x > y, oracleLess(lb, la)) << hex(a) << " > " << hex(b);
    ASSERT_EQ(x == y, a == b);
    ASSERT_EQ(static_cast<int>(x >> 127), static_cast<int>(a.high >> 63));
    ASSERT_EQ(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(a.low));
    ASSERT_EQ(x <= y, !oracleLess(lb, la));
    TypeParam sum = x;
    sum += y;
    ASSERT_EQ(split(sum), split(x + y));
    // The edge operands test the carry: {0, kMax} must become {1, 0}, and all ones must wrap to
    // zero.
    TypeParam next = x;
    ++next;
    ASSERT_EQ(split(next), halvesOf(oracleAdd(la, limbsOf({0, 1}))));
  }
}

TYPED_TEST(Uint128Property, ShiftsMoveBitsAcrossTheHalves) {
  for (const Halves a : operands()) {
    // Counts stop at 127 because shifting a built-in 128-bit integer by its full width is
    // undefined. Counts 0 and 64 are the delicate ones for a type made of two halves.
    for (int count = 0; count < 128; ++count) {
      const TypeParam x = make<TypeParam>(a);
      ASSERT_EQ(split(x << count), halvesOf(bitsOf(a) << count)) << hex(a) << " << " << count;
      ASSERT_EQ(split(x >> count), halvesOf(bitsOf(a) >> count)) << hex(a) << " >> " << count;
    }
  }
}

// A wrong value in a static_assert stops the build, so at run time there is nothing left to check.
TEST(Uint128, PortableArithmeticIsConstantEvaluated) {
  constexpr PortableUint128 kTenToSixteen = 10000000000000000u;
  constexpr PortableUint128 kSquare = kTenToSixteen * kTenToSixteen;
  static_assert((kSquare >> 64) == 0x4EE2D6D415Bu);  // 10^32
  static_assert((kSquare & ~std::uint64_t{0}) == 0x85ACEF8100000000u);
  static_assert((PortableUint128{1} << 127 >> 127) == 1);
  // (2^64 - 1) * 2 = 2^65 - 2, whose high half is 1.
  static_assert(wideProduct(~std::uint64_t{0}, 2) >> 64 == 1);
  SUCCEED();
}

}  // namespace
}  // namespace t2a
