// The sixteen-digit conversion and the rounding of digit strings.
//
// The conversion is checked against two exact oracles over random doubles and
// singles of every exponent, subnormals included:
//  - a bound: with exact big-integer arithmetic, the sixteen digits D and the
//    exponent k must satisfy |value x 10^(16-k) - D| < 0.5052 (the addend is
//    0.49982 units and the scaling errs by less than 0.005 units), so the
//    digits are the nearest ones whenever the exact remainder is not close to
//    one half. A wrong k, an off-by-one exponent or digit, truncation instead
//    of rounding all break it;
//  - a replay: the conversion steps redone from the exact decimal exponent,
//    with exact products rounded to 64 bits, powers of ten rounded from their
//    exact values and the addend from its definition, which must give the
//    same digits bit for bit, also where the remainder is close to a half.
#include "numtext/digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/support/row_names.h"
#include "numtext/uint128.h"

namespace t2a {
namespace {

// ---------------------------------------------------------------- helpers

DigitString makeDigits(const char* digits, int exponent, char sign = ' ') {
  DigitString d;
  d.sign = sign;
  d.count = static_cast<int>(std::char_traits<char>::length(digits));
  for (int i = 0; i < d.count; ++i) d.digits[static_cast<size_t>(i)] = digits[i];
  d.exponent = static_cast<std::int16_t>(exponent);
  return d;
}

// A small unsigned big integer, little-endian 32-bit limbs.
class BigUint {
 public:
  explicit BigUint(Uint128 value = 0) {
    while (value != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(value));
      value >>= 32;
    }
  }

  BigUint& mulSmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
    return *this;
  }

  BigUint& mulPow10(int n) {
    for (; n >= 9; n -= 9) mulSmall(1000000000u);
    for (; n > 0; --n) mulSmall(10);
    return *this;
  }

  BigUint& shiftLeft(int bits) {
    if (limbs_.empty() || bits == 0) return *this;
    limbs_.insert(limbs_.begin(), static_cast<size_t>(bits / 32), 0u);
    const int rest = bits % 32;
    if (rest != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - rest);
        limb = (limb << rest) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    return *this;
  }

  // *this -= other, for other <= *this.
  BigUint& subtract(const BigUint& other) {
    std::int64_t borrow = 0;
    for (size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t diff = std::int64_t{limbs_[i]} - borrow -
                          (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
      borrow = diff < 0 ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(diff + (borrow << 32));
    }
    trim();
    return *this;
  }

  friend BigUint operator*(const BigUint& a, const BigUint& b) {
    BigUint product;
    product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0u);
    for (size_t i = 0; i < a.limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (size_t j = 0; j < b.limbs_.size(); ++j) {
        const std::uint64_t t =
            std::uint64_t{a.limbs_[i]} * b.limbs_[j] + product.limbs_[i + j] + carry;
        product.limbs_[i + j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
      product.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    product.trim();
    return product;
  }

  bool isZero() const { return limbs_.empty(); }
  int bitLength() const {
    if (limbs_.empty()) return 0;
    return static_cast<int>(32 * (limbs_.size() - 1)) + std::bit_width(limbs_.back());
  }
  bool bit(int index) const {
    const size_t limb = static_cast<size_t>(index / 32);
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1u) != 0;
  }
  // Bits [from, from + 64) as an integer.
  std::uint64_t bits64(int from) const {
    std::uint64_t result = 0;
    for (int i = 63; i >= 0; --i) result = (result << 1) | (bit(from + i) ? 1u : 0u);
    return result;
  }
  bool anyBitBelow(int index) const {
    for (int i = 0; i < index; ++i) {
      if (bit(i)) return true;
    }
    return false;
  }

  friend int compare(const BigUint& a, const BigUint& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// The digits of `d` padded with zeros to sixteen, as an integer, and k = P.
struct Sixteen {
  std::uint64_t digits = 0;
  int k = 0;
};

Sixteen sixteenOf(const DigitString& d) {
  Sixteen s;
  for (int i = 0; i < 16; ++i) {
    s.digits = s.digits * 10 +
               static_cast<std::uint64_t>(i < d.count ? d.digits[static_cast<size_t>(i)] - '0' : 0);
  }
  s.k = d.pointPosition();
  return s;
}

// ----------------------------------------------------- the bound oracle

// Checks the shape of the digit string and |v| x 10^(16-k) within
// (D - 0.5049, D + 0.5052) exactly.
void expectWithinBound(double value) {
  const DigitString d = significantDigits(value);
  SCOPED_TRACE(testing::Message() << std::hexfloat << value);
  ASSERT_EQ(d.sign, value < 0 ? '-' : ' ');
  ASSERT_GE(d.count, 1);
  ASSERT_LE(d.count, 16);
  ASSERT_NE(d.digits[0], '0');
  ASSERT_NE(d.digits[static_cast<size_t>(d.count - 1)], '0');
  const Sixteen s = sixteenOf(d);

  int e2 = 0;
  const double fraction = std::frexp(std::fabs(value), &e2);  // |v| = M x 2^(e2 - 53)
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int e = e2 - 53;
  // |v| x 10^(16-k) = num / den
  BigUint num(mantissa);
  BigUint den(1);
  if (e >= 0)
    num.shiftLeft(e);
  else
    den.shiftLeft(-e);
  if (16 - s.k >= 0)
    num.mulPow10(16 - s.k);
  else
    den.mulPow10(s.k - 16);
  num.mulSmall(10000);

  const auto scaledDigits = static_cast<Uint128>(s.digits) * 10000;
  EXPECT_LE(compare(den * BigUint(scaledDigits - 5049), num), 0) << "digits too high";
  EXPECT_GT(compare(den * BigUint(scaledDigits + 5052), num), 0) << "digits too low";
}

// ----------------------------------------------------- the replay oracle

// value = sig x 2^exp with sig in [2^63, 2^64).
struct Exact64 {
  std::uint64_t sig = 0;
  int exp = 0;
};

using u128 = Uint128;

// Rounds `bits` (the top bits of a value), with a round bit and a sticky
// flag, to nearest, ties to even.
Exact64 roundTo64(std::uint64_t top, bool roundBit, bool sticky, int exp) {
  if (roundBit && (sticky || (top & 1) != 0)) {
    ++top;
    if (top == 0) {
      top = std::uint64_t{1} << 63;
      ++exp;
    }
  }
  return {top, exp};
}

Exact64 multiply(Exact64 a, Exact64 b) {
  const u128 product = static_cast<u128>(a.sig) * b.sig;
  const int shift = (product >> 127) != 0 ? 64 : 63;
  const auto top = static_cast<std::uint64_t>(product >> shift);
  const u128 rest = product & ((static_cast<u128>(1) << shift) - 1);
  const u128 half = static_cast<u128>(1) << (shift - 1);
  return roundTo64(top, rest >= half, rest != half, a.exp + b.exp + shift);
}

// The power of ten rounded to 64 bits from its exact value: 10^j from the
// big integer, 10^-j by long division of 1 by 10^j, bit by bit.
Exact64 exactPowerOfTen(int j) {
  BigUint power(1);
  power.mulPow10(j < 0 ? -j : j);
  if (j >= 0) {
    const int length = power.bitLength();
    if (length <= 64) return {power.bits64(0) << (64 - length), length - 64};
    return roundTo64(power.bits64(length - 64), power.bit(length - 65),
                     power.anyBitBelow(length - 65), length - 64);
  }
  BigUint remainder(1);
  std::uint64_t top = 0;
  int taken = 0;
  int first = 0;
  for (int position = 1; taken < 65; ++position) {
    remainder.shiftLeft(1);
    const bool bit = compare(remainder, power) >= 0;
    if (bit) remainder.subtract(power);
    if (taken == 0 && !bit) continue;
    if (taken == 0) first = position;
    if (taken < 64) top = (top << 1) | (bit ? 1u : 0u);
    ++taken;
    if (taken == 65) return roundTo64(top, bit, !remainder.isZero(), -(first + 63));
  }
  return {};
}

Exact64 tablePower(int j) {
  static std::map<int, Exact64> cache;
  auto found = cache.find(j);
  if (found == cache.end()) found = cache.emplace(j, exactPowerOfTen(j)).first;
  return found->second;
}

Exact64 replayScale(Exact64 a, int j) {
  const int magnitude = j < 0 ? -j : j;
  const int sign = j < 0 ? -1 : 1;
  const int levels[3] = {magnitude % 8, 8 * (magnitude / 8 % 8), 64 * (magnitude / 64)};
  for (int level : levels) {
    if (level != 0) a = multiply(a, tablePower(sign * level));
  }
  return a;
}

// The addend from what it stands for: the most units of 2^-64 that stay
// below half a unit of the sixteenth digit of a value below 1, 10^-16 / 2.
std::uint64_t halfUnitAddend() { return (std::uint64_t{1} << 63) / 10000000000000000ull; }

// True when |value| = mantissa x 2^e2 is below 10^j, exactly.
bool belowPowerOfTen(std::uint64_t mantissa, int e2, int j) {
  BigUint value(mantissa);
  BigUint power(1);
  if (e2 >= 0) {
    value.shiftLeft(e2);
  } else {
    power.shiftLeft(-e2);
  }
  if (j >= 0) {
    power.mulPow10(j);
  } else {
    value.mulPow10(-j);
  }
  return compare(value, power) < 0;
}

struct Replayed {
  std::string digits;
  int exponent = 0;
  bool operator==(const Replayed&) const = default;
};

// The sixteen digits of s + addend (0.1 <= s < 1) by exact arithmetic:
// floor((sig x 2^exp + addend x 2^-64) x 10^16), trailing zeros dropped, and
// the exponent for a decimal exponent k.
Replayed digitsOfScaled(Exact64 s, int k) {
  const int fractionBits = -s.exp;  // s = sig / 2^fractionBits
  EXPECT_GE(fractionBits, 64);
  BigUint total(u128{s.sig} + (u128{halfUnitAddend()} << (fractionBits - 64)));
  total.mulPow10(16);
  std::string text = std::to_string(total.bits64(fractionBits));
  EXPECT_EQ(text.size(), 16u);
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  return {text, k - static_cast<int>(text.size())};
}

// The conversion of a nonzero double, redone from the exact decimal exponent
// k (10^(k-1) <= |v| < 10^k): scaled by 10^-k, and by 10^-1 once more when
// the scaled value's sixteen digits would reach 1. The conversion may also
// have come to k from below (scaled by 10^(1-k), then by 10^-1) where that
// leaves the scaled value short of 1; the second result is that path's, and
// the digits must be one of the two.
std::pair<Replayed, Replayed> replayDigits(double value) {
  int e2 = 0;
  const double fraction = std::frexp(std::fabs(value), &e2);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int zeros = std::countl_zero(mantissa);
  const Exact64 a{mantissa << zeros, e2 - 53 - zeros};

  int k = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
  while (!belowPowerOfTen(mantissa, e2 - 53, k)) ++k;
  while (belowPowerOfTen(mantissa, e2 - 53, k - 1)) --k;

  const std::uint64_t limit = ~std::uint64_t{0} - halfUnitAddend() + 1;  // at 2^-64
  const auto reachesOne = [&](Exact64 s) {
    return s.exp > -64 || (s.exp == -64 && s.sig >= limit);
  };
  Exact64 direct = replayScale(a, -k);
  int directK = k;
  if (reachesOne(direct)) {
    direct = multiply(direct, tablePower(-1));
    ++directK;
  }
  const Exact64 fromBelow = multiply(replayScale(a, 1 - k), tablePower(-1));
  const Replayed directDigits = digitsOfScaled(direct, directK);
  if (reachesOne(fromBelow)) return {directDigits, directDigits};  // not a path the steps take
  return {directDigits, digitsOfScaled(fromBelow, k)};
}

void expectReplayed(double value) {
  const DigitString d = significantDigits(value);
  const Replayed got{std::string(d.view()), d.exponent};
  const auto [direct, fromBelow] = replayDigits(value);
  EXPECT_TRUE(got == direct || got == fromBelow)
      << std::hexfloat << value << ": " << got.digits << "e" << got.exponent << ", replayed "
      << direct.digits << "e" << direct.exponent << " or " << fromBelow.digits << "e"
      << fromBelow.exponent;
  EXPECT_EQ(d.sign, value < 0 ? '-' : ' ');
}

// ---------------------------------------------------------- random values

// Every exponent field equally likely, subnormals included; never zero.
double randomDouble(std::mt19937_64& rng) {
  for (;;) {
    const std::uint64_t sign = rng() & 1;
    const std::uint64_t exponent = rng() % 2047;
    const std::uint64_t mantissa = rng() & ((std::uint64_t{1} << 52) - 1);
    if (exponent == 0 && mantissa == 0) continue;
    return std::bit_cast<double>((sign << 63) | (exponent << 52) | mantissa);
  }
}

float randomSingle(std::mt19937_64& rng) {
  for (;;) {
    const auto bits = static_cast<std::uint32_t>(rng());
    const std::uint32_t exponent = static_cast<std::uint32_t>(rng() % 255);
    const std::uint32_t word = (bits & 0x807fffffu) | (exponent << 23);
    if ((word & 0x7fffffffu) == 0) continue;
    return std::bit_cast<float>(word);
  }
}

// A short decimal formed as the system forms eccentricities: an integer
// divided by ten several times, so that remainders near one half turn up.
double randomDecimal(std::mt19937_64& rng) {
  double value = static_cast<double>(rng() % 10000000 + 1);
  const int divisions = static_cast<int>(rng() % 24);
  for (int i = 0; i < divisions; ++i) value /= 10.0;
  return value;
}

// Powers of ten across the whole range and their neighbours.
std::vector<double> edgeValues() {
  std::vector<double> values = {
      std::numeric_limits<double>::max(),        std::numeric_limits<double>::min(),
      std::numeric_limits<double>::denorm_min(), std::numeric_limits<float>::max(),
      std::numeric_limits<float>::min(),         std::numeric_limits<float>::denorm_min()};
  for (int e = -323; e <= 308; ++e) {
    const double power = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
    values.push_back(power);
    values.push_back(std::nextafter(power, 0.0));
    values.push_back(std::nextafter(power, HUGE_VAL));
  }
  return values;
}

// ---------------------------------------------------------------- tests

TEST(SignificantDigitsProperty, RandomDoublesStayWithinTheBound) {
  std::mt19937_64 rng(20240601);
  for (int i = 0; i < 20000; ++i) expectWithinBound(randomDouble(rng));
  for (int i = 0; i < 5000; ++i) expectWithinBound(randomDecimal(rng));
  for (double value : edgeValues()) expectWithinBound(value);
}

TEST(SignificantDigitsProperty, RandomSinglesStayWithinTheBound) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const float value = randomSingle(rng);
    expectWithinBound(static_cast<double>(value));
    const DigitString widened = significantDigits(static_cast<double>(value));
    const DigitString single = significantDigits(value);
    EXPECT_EQ(single.view(), widened.view());
    EXPECT_EQ(single.exponent, widened.exponent);
  }
}

TEST(SignificantDigitsProperty, RandomDoublesReplayTheSteps) {
  std::mt19937_64 rng(424242);
  for (int i = 0; i < 100000; ++i) expectReplayed(randomDouble(rng));
  for (int i = 0; i < 100000; ++i) expectReplayed(randomDecimal(rng));
  for (double value : edgeValues()) expectReplayed(value);
}

// Whole numbers below 10^15 take their own digits: of every length, with
// trailing zeros, of both signs, as the steps give them.
TEST(SignificantDigitsProperty, WholeNumbersReplayTheSteps) {
  std::mt19937_64 rng(1015);
  for (int i = 0; i < 100000; ++i) {
    std::uint64_t n = rng() % 1000000000000000u >> (rng() % 50);
    for (int zeros = static_cast<int>(rng() % 4); zeros > 0 && n < 100000000000000u; --zeros)
      n *= 10;
    if (n == 0) continue;
    expectReplayed(rng() % 2 == 0 ? static_cast<double>(n) : -static_cast<double>(n));
  }
  for (const double value : {1e15 - 1, 999999999999990.0, 100000000000000.0, 2147483648.0}) {
    expectReplayed(value);
  }
}

TEST(SignificantDigitsProperty, RandomSinglesReplayTheSteps) {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 50000; ++i) expectReplayed(static_cast<double>(randomSingle(rng)));
}

struct DigitsCase {
  double value;
  const char* digits;
  int exponent;
  char sign;
};

void PrintTo(const DigitsCase& c, std::ostream* os) { *os << std::hexfloat << c.value; }

class SignificantDigitsTest : public testing::TestWithParam<DigitsCase> {};

TEST_P(SignificantDigitsTest, GivesDigitsExponentAndSign) {
  const DigitsCase& c = GetParam();
  const DigitString d = significantDigits(c.value);
  EXPECT_EQ(d.view(), c.digits);
  EXPECT_EQ(d.exponent, c.exponent);
  EXPECT_EQ(d.sign, c.sign);
}

const DigitsCase kDigitsCases[] = {
    {0.0, "0", 0, ' '},
    {-0.0, "0", 0, ' '},
    {1.0, "1", 0, ' '},
    {-3.25, "325", -2, '-'},
    {0.1, "1", -1, ' '},
    {1e308, "1", 308, ' '},
    // The remainder beyond the sixteenth digit is 5 followed by zeros: kept.
    {0x1.d800bbe7a23b3p-1, "9218806", -7, ' '},
    {0x1.8d94226153d7ep-2, "3882603999999999", -16, ' '},
    {0x1.6f0068db8bac6p-11, "6999999999999999", -19, ' '},
    {std::numeric_limits<double>::max(), "1797693134862316", 293, ' '},
    {std::numeric_limits<double>::denorm_min(), "4940656458412465", -339, ' '},
    {static_cast<double>(0.1f), "1000000014901161", -16, ' '},
};

INSTANTIATE_TEST_SUITE_P(Table, SignificantDigitsTest, testing::ValuesIn(kDigitsCases),
                         test::PrintedRowName());

struct RoundCase {
  const char* digits;
  int exponent;
  int m;
  const char* roundedDigits;
  int roundedExponent;
};

void PrintTo(const RoundCase& c, std::ostream* os) {
  *os << c.digits << "e" << c.exponent << " to " << c.m;
}

class RoundDigitsTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundDigitsTest, RoundsOnTheFirstDroppedDigit) {
  const RoundCase& c = GetParam();
  const DigitString rounded = roundDigits(makeDigits(c.digits, c.exponent, '-'), c.m);
  EXPECT_EQ(rounded.view(), c.roundedDigits);
  if (!rounded.isZero()) {
    EXPECT_EQ(rounded.exponent, c.roundedExponent);
  }
  EXPECT_EQ(rounded.sign, '-');
}

const RoundCase kRoundCases[] = {
    {"1234", 0, 4, "1234", 0},  // n <= m: unchanged
    {"1234", -2, 9, "1234", -2},
    {"12000", 0, 9, "12000", 0},  // unchanged, trailing zeros and all
    {"12345", 0, 3, "123", 2},
    {"12355", 0, 3, "124", 2},   // first dropped 5 rounds up
    {"123449", 0, 3, "123", 3},  // only the first dropped digit counts
    {"1204", 0, 3, "12", 2},     // trailing zero of the kept digits removed
    {"12000", 0, 2, "12", 3},
    {"1996", -4, 3, "2", -1},  // carry through nines
    {"96", -3, 1, "1", -1},
    {"999", 0, 2, "1", 3},  // every kept digit a nine
    {"5", -1, 0, "1", 0},   // m = 0 rounding up
    {"99", -2, 0, "1", 0},
    {"4", -1, 0, "0", 0},  // m = 0 rounding to nothing
    {"4999999999999999", -16, 0, "0", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, RoundDigitsTest, testing::ValuesIn(kRoundCases),
                         test::PrintedRowName());

}  // namespace
}  // namespace t2a
