/*
 * Checks a table of extended-precision powers of ten and the scaling that multiplies a value by
 * its entries. The entries are compared with integers built by repeated multiplication, with known
 * bit patterns and, where long double has a 64-bit significand on x86-64, with the C library's
 * conversion. The scaling tests then form their expected values from the same table, so they show
 * which entries are multiplied and in what order, and rely on the table tests for the entries
 * themselves. Results are compared by sign, biased exponent and significand, so a difference in
 * the last bit fails.
 */
#include "numtext/power_of_ten.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "base/failure.h"
#include "base/support/row_names.h"

namespace t2a {
namespace {

// The order matters: the position test uses an index here as an index into the table. The groups
// are 1 to 7, multiples of 8 up to 56 and multiples of 64 up to 320, so a power up to 7 + 56 + 320
// = 383 needs at most three factors.
constexpr int kExponents[19] = {1,  2,  3,  4,  5,  6,   7,   8,   16, 24,
                                32, 40, 48, 56, 64, 128, 192, 256, 320};

// A plain nonnegative integer in 32-bit limbs, for an exact check by
// multiplication only (the table itself is made by division).
struct Natural {
  // Least significant limb first. The start value is 1, not 0, so a default Natural can begin a
  // chain of multiplications.
  std::vector<std::uint32_t> limbs{1};

  // The upper limb may be zero; compare() drops such limbs before it looks at lengths.
  static Natural of(std::uint64_t v) {
    Natural n;
    n.limbs = {static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
    return n;
  }
  // Works in place and returns itself for chaining. The 64-bit carry cannot overflow: (2^32 - 1)^2
  // plus a carry below 2^32 stays under 2^64.
  Natural& times(std::uint32_t f) {
    std::uint64_t carry = 0;
    for (auto& l : limbs) {
      carry += std::uint64_t{l} * f;
      l = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
    return *this;
  }
  Natural& timesPowerOfTwo(int n) {
    for (int i = 0; i < n; ++i) times(2);
    return *this;
  }
  Natural& timesPowerOfTen(int n) {
    for (int i = 0; i < n; ++i) times(10);
    return *this;
  }
  // The loop runs past both lengths while a carry is left, adding a zero limb to receive it:
  // 0xFFFFFFFF + 1 becomes the limbs 0, 1.
  Natural& plus(const Natural& other) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < std::max(limbs.size(), other.limbs.size()) || carry; ++i) {
      if (i == limbs.size()) limbs.push_back(0);
      carry += limbs[i] + std::uint64_t{i < other.limbs.size() ? other.limbs[i] : 0};
      limbs[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    return *this;
  }
  // Gives -1, 0 or 1. Leading zero limbs are removed from copies first, since the longer number is
  // taken as the larger without a look at its limbs.
  int compare(const Natural& other) const {
    auto trimmed = [](std::vector<std::uint32_t> v) {
      while (v.size() > 1 && v.back() == 0) v.pop_back();
      return v;
    };
    const auto a = trimmed(limbs);
    const auto b = trimmed(other.limbs);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;) {
      if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
  }
};

// True when x = s * 2^q is within half a unit of s of 10^n (strictly: the
// powers of ten are never ties), by comparing (2s - 1) * 2^q < 2 * 10^n <
// (2s + 1) * 2^q after scaling every side to an integer.
bool isNearestToPowerOfTen(Extended x, int n) {
  // The significand is read as an integer, so the bias 16383 grows by the 63 places below its top
  // bit. For 10^7 the biased exponent 16406 gives q = -40, which undoes the shift by 40 in its
  // significand.
  const int q = x.biasedExponent() - 16446;
  const std::uint64_t s = x.significand();
  Natural low = Natural::of(2 * s - 1);
  Natural high = Natural::of(s).times(2).plus(Natural::of(1));
  Natural target = Natural().timesPowerOfTen(n >= 0 ? n : 0).times(2);
  if (n < 0) {
    // 10^n = 1 / 10^-n: compare (2s -+ 1) * 2^q * 10^-n with 2.
    low.timesPowerOfTen(-n);
    high.timesPowerOfTen(-n);
  }
  // A negative power of two is moved to the other side as a positive one, so no side needs a
  // fraction. For 10, with significand 0xA000000000000000, q is -60 and the target becomes 20 *
  // 2^60.
  if (q >= 0) {
    low.timesPowerOfTwo(q);
    high.timesPowerOfTwo(q);
  } else {
    target.timesPowerOfTwo(-q);
  }
  return low.compare(target) < 0 && target.compare(high) < 0;
}

class PowerOfTenConstant : public testing::TestWithParam<int> {};

TEST_P(PowerOfTenConstant, IsTheNearestExtended) {
  const int n = GetParam();
  const Extended x = PowerOfTenTable::power(n);
  EXPECT_FALSE(x.negative());
  // A set top bit means the significand is normalized and uses all 64 bits of precision.
  EXPECT_NE(x.significand() >> 63, 0u);
  EXPECT_TRUE(isNearestToPowerOfTen(x, n)) << std::hex << x.significand();
  EXPECT_TRUE(isNearestToPowerOfTen(PowerOfTenTable::power(-n), -n))
      << std::hex << PowerOfTenTable::power(-n).significand();
}

// The parameters are positive, so the names hold no minus sign, which a test name may not contain;
// the test body derives the negative power itself.
INSTANTIATE_TEST_SUITE_P(AllExponents, PowerOfTenConstant, testing::ValuesIn(kExponents),
                         [](const auto& info) { return "Ten" + std::to_string(info.param); });

TEST(PowerOfTenTable, KnownBitPatterns) {
  const Extended tenth = PowerOfTenTable::power(-1);
  // One tenth repeats the hex digit C without end; the first digit cut off is C, above half, so
  // the last one kept rounds up to D.
  EXPECT_EQ(tenth.significand(), 0xCCCCCCCCCCCCCCCDu);
  EXPECT_EQ(tenth.biasedExponent(), 16446 - 67);
  // 10^7 lies between 2^23 and 2^24, so it is exact: a shift by 40 brings its leading bit 23 to
  // bit 63.
  EXPECT_EQ(PowerOfTenTable::power(7).significand(), std::uint64_t{10000000} << 40);
  EXPECT_EQ(PowerOfTenTable::power(7).biasedExponent(), 16383 + 23);
  // 10^-8 = 0xABCC77118461CEFD * 2^-90 (the exact quotient 0x...CEFC.F8 rounds up).
  EXPECT_EQ(PowerOfTenTable::power(-8).significand(), 0xABCC77118461CEFDu);
  EXPECT_EQ(PowerOfTenTable::power(-8).biasedExponent(), 16446 - 90);
  EXPECT_EQ(PowerOfTenTable::power(-320).significand(), 0xFD00B897478238D1u);
  EXPECT_EQ(PowerOfTenTable::power(-320).biasedExponent(), 16446 - 1127);
}

// The sign, exponent and significand of a value, to compare two bit for bit.
std::tuple<bool, std::uint16_t, std::uint64_t> partsOf(Extended e) {
  return {e.negative(), e.biasedExponent(), e.significand()};
}

// The scaling reads the table by position.
TEST(PowerOfTenTable, IsInTheDeclaredOrder) {
  // Positive powers fill places 0 to 18 and their reciprocals follow in the same order: 10^1 is at
  // 0, 10^-1 at 19 and 10^-320 at 37.
  const auto& all = power_of_ten_detail::kConstants;
  for (int i = 0; i < 19; ++i) {
    EXPECT_EQ(partsOf(all[static_cast<std::size_t>(i)]),
              partsOf(PowerOfTenTable::power(kExponents[i])));
    EXPECT_EQ(partsOf(all[static_cast<std::size_t>(i + 19)]),
              partsOf(PowerOfTenTable::power(-kExponents[i])));
  }
}

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
// The C library's correctly rounded decimal conversion to double-extended.
TEST(PowerOfTenTable, MatchesCorrectlyRoundedDecimalConversion) {
  for (int n : kExponents) {
    for (int sign : {1, -1}) {
      const long double expected = std::strtold(("1e" + std::to_string(sign * n)).c_str(), nullptr);
      const Extended x = PowerOfTenTable::power(sign * n);
      long double actual = 0;
      // The x87 layout is eight bytes of significand, then two of exponent with the sign on top,
      // which stays 0 for a power of ten. The remaining bytes are padding and are zeroed here.
      unsigned char bytes[sizeof(long double)] = {};
      const std::uint64_t s = x.significand();
      const std::uint16_t e = x.biasedExponent();
      std::memcpy(bytes, &s, 8);
      std::memcpy(bytes + 8, &e, 2);
      std::memcpy(&actual, bytes, sizeof actual);
      EXPECT_EQ(actual, expected) << sign * n;
    }
  }
}
#endif

// The factors add up to j and share its sign; a part that is zero has no factor, so j = 0 has an
// empty list.
struct ScaleCase {
  double value;
  int j;
  std::vector<int> factors;  // the table exponents, in the order of multiplication
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << test::rowName(c.value) << "_by_ten_" << test::rowName(c.j);
}

class ScaleByPowerOfTen : public testing::TestWithParam<ScaleCase> {};

// The order of the factors counts because a product must fit back into a 64-bit significand, and
// rounding in another order can change the last bits.
TEST_P(ScaleByPowerOfTen, MultipliesByTheDigitConstantsInOrder) {
  const ScaleCase& c = GetParam();
  Extended expected = Extended::fromDouble(c.value);
  for (int f : c.factors) expected = expected * PowerOfTenTable::power(f);
  const Extended actual = scaleByPowerOfTen(Extended::fromDouble(c.value), c.j);
  EXPECT_EQ(actual.significand(), expected.significand());
  EXPECT_EQ(actual.biasedExponent(), expected.biasedExponent());
  EXPECT_EQ(actual.negative(), expected.negative());
}

// The factors come from splitting |j| by 8 and 64: 346 = 2 + 3 * 8 + 5 * 64, which gives -2, -24,
// -320 for j = -346.
const ScaleCase kScaleCases[] = {
    {1.0, 0, {}},
    {-3.0, 5, {5}},
    {123456789.0, 9, {1, 8}},
    {0.7, 16, {16}},
    {1.0e17, -346, {-2, -24, -320}},
    {987654321987654321.0, 314, {2, 56, 256}},
    {999999999.0, -383, {-7, -56, -320}},
    {1.5, -71, {-7, -64}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScaleByPowerOfTen, testing::ValuesIn(kScaleCases),
                         test::PrintedRowName());

// The scaling against the products it stands for, over the whole range:
// normal, subnormal and zero operands, products that leave the normal range
// on the way and products that overflow.
TEST(ScaleByPowerOfTenProperty, EqualsTheProductsOfTheDigitConstants) {
  std::mt19937_64 random(383);
  for (int i = 0; i < 100000; ++i) {
    std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    // Normal exponents run from 1 to 32766, as 32767 is kept for infinities and NaNs. The next two
    // lines crowd some operands near either end: 10^383 is about 2^1272, so a band of 1400 lets
    // the scaling cross the limit.
    auto exponent = static_cast<std::uint16_t>(1 + random() % 32766);
    if (i % 8 == 0) exponent = static_cast<std::uint16_t>(1 + random() % 1400);
    if (i % 8 == 1) exponent = static_cast<std::uint16_t>(32766 - random() % 1400);
    if (i % 16 == 2) {
      exponent = 0;
      // The shift is at least 1, which clears the top bit. A shift by 64 would be undefined in
      // C++, so that case gives zero directly.
      const unsigned shift = 1 + static_cast<unsigned>(random() % 64);
      significand = shift >= 64 ? 0 : significand >> shift;  // subnormals and zero
    }
    const Extended a = Extended::fromParts(random() % 2 == 0, exponent, significand);
    const int j = static_cast<int>(random() % 767) - 383;
    const int magnitude = std::abs(j);
    Extended expected = a;
    bool expectedOverflow = false;
    try {
      // The units, eights and sixty-fours of |j|, smallest first. All steps share the sign of j,
      // so a later step cannot bring an overflowed product back into range.
      for (int step : {magnitude % 8, magnitude / 8 % 8 * 8, magnitude / 64 * 64}) {
        if (step != 0) expected = expected * PowerOfTenTable::power(j < 0 ? -step : step);
      }
    } catch (const Failure&) {
      expectedOverflow = true;
    }
    // There is no value to compare here; the scaling must fail whenever a step of the plain
    // product does.
    if (expectedOverflow) {
      EXPECT_THROW(scaleByPowerOfTen(a, j), Failure) << i;
      continue;
    }
    const Extended actual = scaleByPowerOfTen(a, j);
    ASSERT_EQ(actual.significand(), expected.significand()) << i;
    ASSERT_EQ(actual.biasedExponent(), expected.biasedExponent()) << i;
    ASSERT_EQ(actual.negative(), expected.negative()) << i;
  }
}

}  // namespace
}  // namespace t2a
