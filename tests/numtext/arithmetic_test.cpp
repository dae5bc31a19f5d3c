/*
 * Checks how a double is narrowed to single precision and how 16-bit integers are added, at the
 * edges where a result still fits or has to raise Failure.
 */
#include "numtext/arithmetic.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "base/failure.h"

namespace t2a {
namespace {

TEST(StoreSingle, RoundsToNearestEvenAndRaisesBeyondRange) {
  EXPECT_EQ(storeSingle(0.1), 0.1f);
  EXPECT_EQ(storeSingle(1.0 + std::ldexp(1.0, -24)), 1.0f);  // a tie to even
  EXPECT_EQ(storeSingle(1.0 + std::ldexp(3.0, -24)), 1.0f + std::ldexp(1.0f, -22));
  EXPECT_EQ(storeSingle(std::ldexp(1.0, -150)), 0.0f);
  // This is 1.5 times the smallest subnormal, 2^-149, so it ties between one and two of them and
  // goes to the even 2^-148.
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

TEST(AddInteger, RaisesOutsideTheSixteenBitRange) {
  EXPECT_EQ(addInteger(32000, 767), 32767);
  EXPECT_EQ(addInteger(-32000, -768), -32768);
  EXPECT_EQ(addInteger(-5, 7), 2);
  EXPECT_THROW(addInteger(32767, 1), Failure);
  EXPECT_THROW(addInteger(-32768, -1), Failure);
}

}  // namespace
}  // namespace t2a
