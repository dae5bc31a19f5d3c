#include "numtext/arithmetic.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "base/failure.h"
#include "base/support/row_names.h"

namespace t2a {
namespace {

TEST(StoreSingle, RoundsToNearestEvenAndRaisesBeyondRange) {
  EXPECT_EQ(storeSingle(0.1), 0.1f);
  EXPECT_EQ(storeSingle(1.0 + std::ldexp(1.0, -24)), 1.0f);  // a tie to even
  EXPECT_EQ(storeSingle(1.0 + std::ldexp(3.0, -24)), 1.0f + std::ldexp(1.0f, -22));
  EXPECT_EQ(storeSingle(std::ldexp(1.0, -150)), 0.0f);
  EXPECT_EQ(storeSingle(-std::ldexp(3.0, -150)), -std::ldexp(1.0f, -148));
  EXPECT_EQ(storeSingle(-1.2e-5), -1.2e-5f);
  EXPECT_EQ(storeSingle(static_cast<double>(FLT_MAX)), FLT_MAX);
  EXPECT_THROW(storeSingle(3.5e38), Failure);
  try {
    storeSingle(-1e39);
    ADD_FAILURE();
  } catch (const Failure& f) {
    EXPECT_EQ(f.code(), 6);
  }
}

struct IntegerCase {
  double value;
  int expected;  // 99999 for a failure
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << test::rowName(c.value); }

class StoreInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(StoreInteger, RoundsTiesToEven) {
  const IntegerCase& c = GetParam();
  if (c.expected == 99999) {
    try {
      storeInteger(c.value);
      ADD_FAILURE() << c.value;
    } catch (const Failure& f) {
      EXPECT_EQ(f.code(), 6);
    }
  } else {
    EXPECT_EQ(storeInteger(c.value), c.expected) << c.value;
  }
}

const IntegerCase kIntegerCases[] = {
    {0.5, 0},           {1.5, 2},           {2.5, 2},          {-0.5, 0},
    {-1.5, -2},         {-2.5, -2},         {2.4999999, 2},    {2.5000001, 3},
    {32767.0, 32767},   {32767.49, 32767},  {32767.5, 99999},  {-32768.5, -32768},
    {-32768.51, 99999}, {1e10, 99999},      {std::numeric_limits<double>::quiet_NaN(), 99999},
    {-0.0, 0},          {69.0, 69},
};

INSTANTIATE_TEST_SUITE_P(Cases, StoreInteger, testing::ValuesIn(kIntegerCases),
                         test::PrintedRowName());

TEST(AddInteger, RaisesOutsideTheSixteenBitRange) {
  EXPECT_EQ(addInteger(32000, 767), 32767);
  EXPECT_EQ(addInteger(-32000, -768), -32768);
  EXPECT_EQ(addInteger(-5, 7), 2);
  EXPECT_THROW(addInteger(32767, 1), Failure);
  EXPECT_THROW(addInteger(-32768, -1), Failure);
}

}  // namespace
}  // namespace t2a
