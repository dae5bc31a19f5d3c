/*
 * Checks the running total behind a block's checksum: what each character adds, when a new block
 * restarts the total, and how it fails at the 16-bit limit of 32,767. Digits count at face value,
 * "-" as 1, "+" as 2, and a "%" raises a type mismatch. The tests set the static step first, since
 * a failure in addDigits reports a step of the digit sum, while one in add reports the step
 * already running.
 */
#include "convert/block_checksum.h"

#include <gtest/gtest.h>

#include <string>

#include "base/failure.h"
#include "base/steps.h"
#include "base/support/row_names.h"

namespace t2a {
namespace {

struct WeightCase {
  const char* text;
  int weight;
};

// The quotes keep the empty text and leading spaces visible in a failure message.
void PrintTo(const WeightCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// The weights of the worked example's summands and of the characters that
// weigh other than their face.
const WeightCase kWeights[] = {
    {"EXAMPLE 1", 1},
    {"12345", 15},
    {"98123.45678901", 63},
    {"  99", 18},
    {" 51.6416", 23},
    {"247.4627", 32},
    {"   0.0006703", 16},
    {"   0.0007000", 7},
    {"130.5360", 18},
    {"325.0288", 28},
    {"15.72125391", 36},
    {" 1.2345E-04", 20},
    {"56353", 22},
    {"         (bad 2-L checksum)", 3},
    {" 6.999999999999999D-04", 146},
    {"-", 1},
    {"+", 2},
    {"+-+", 5},
    {"0 .EeDd&#!xyz\t\x80\xff", 0},
    {"", 0},
};

class BlockChecksumWeight : public ::testing::TestWithParam<WeightCase> {};

TEST_P(BlockChecksumWeight, AddsTheWeightsOfTheText) {
  BlockChecksum checksum;
  // Starting from 7 shows that the text is added to the total and does not replace it.
  checksum.add(7);
  checksum.addDigits(GetParam().text);
  EXPECT_EQ(checksum.total(), 7 + GetParam().weight);
}

INSTANTIATE_TEST_SUITE_P(Texts, BlockChecksumWeight, ::testing::ValuesIn(kWeights),
                         test::RowNameOf<&WeightCase::text>());

TEST(BlockChecksum, ABlockBeginsAtItsNameWithChecksumsOnOnly) {
  BlockChecksum checksum;
  checksum.add(5);
  Steps::begin(440);
  // Checksums are off until chosen, so this call leaves the 5 alone. Once they are on, each block
  // drops the old total and starts from its name: "999" gives 27, then "1-" gives 2.
  checksum.beginBlock("999");
  EXPECT_EQ(checksum.total(), 5);
  checksum.choose(ChecksumChoice::kOn);
  checksum.beginBlock("999");
  EXPECT_EQ(checksum.total(), 27);
  checksum.beginBlock("1-");
  EXPECT_EQ(checksum.total(), 2);
  EXPECT_EQ(Steps::current(), 440);
}

struct FailureCase {
  std::int16_t start;  // total before the text
  const char* text;
  ErrorCode code;
  StepNumber step;
};

// The start total is part of the row name because the outcome depends on it as much as on the
// text.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << test::rowName(c.text) << "_after_" << c.start;
}

// A failure inside the digit sum carries the digit-sum step, not the caller.
const FailureCase kFailures[] = {
    {32767, "-", errc::kOverflow, 1010},
    {32766, "+", errc::kOverflow, 1020},
    {32759, "9", errc::kOverflow, 1030},
    {32765, "2-", errc::kOverflow, 1010},  // the "2" fits, the "-" does not
    {0, "%", errc::kTypeMismatch, 1030},
    {0, "12%", errc::kTypeMismatch, 1030},
};

class BlockChecksumFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(BlockChecksumFailure, ReportsTheDigitSumStep) {
  BlockChecksum checksum;
  checksum.add(GetParam().start);
  Steps::begin(840);
  try {
    checksum.addDigits(GetParam().text);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), GetParam().code);
    EXPECT_EQ(failure.step(), GetParam().step);
  }
  // The caller's step is back in place even though addDigits left by an exception.
  EXPECT_EQ(Steps::current(), 840);
}

INSTANTIATE_TEST_SUITE_P(Texts, BlockChecksumFailure, ::testing::ValuesIn(kFailures),
                         test::PrintedRowName());

TEST(BlockChecksum, AddOverflowsAtTheRunningStep) {
  BlockChecksum checksum;
  checksum.add(32765);
  Steps::begin(810);
  try {
    // 32,765 + 2 lands exactly on the limit and is accepted; the next 1 overflows and leaves the
    // total at 32,767.
    checksum.add(2);
    checksum.add(1);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), errc::kOverflow);
    EXPECT_EQ(failure.step(), 810);
  }
  EXPECT_EQ(checksum.total(), 32767);
}

TEST(BlockChecksum, ALongNameOfDigitsReachesTheLimit) {
  BlockChecksum checksum;
  checksum.addDigits(std::string(3640, '9'));  // 32,760
  EXPECT_EQ(checksum.total(), 32760);
  // 32,760 + 8 is 32,768, one above the limit; a "7" would still fit.
  EXPECT_THROW(checksum.addDigits("8"), Failure);
}

}  // namespace
}  // namespace t2a
