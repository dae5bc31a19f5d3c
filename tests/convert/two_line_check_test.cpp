#include "convert/two_line_check.h"

#include <gtest/gtest.h>

#include <string>

#include "base/failure.h"
#include "base/steps.h"
#include "convert/support/fakes.h"
#include "convert/support/lines.h"

namespace t2a {
namespace {

using testing::elementLine;
using testing::withCheck;

// A 68-character body whose characters sum to `sum` (in 9s and a last digit),
// padded with blanks.
std::string bodyOfSum(int sum) {
  std::string body(68, ' ');
  size_t at = 0;
  for (; sum >= 9; sum -= 9) body[at++] = '9';
  if (sum > 0) body[at] = static_cast<char>('0' + sum);
  return body;
}

TEST(TwoLineChecksum, ASumOf151PassesOnlyWithCheck1) {
  const std::string body = bodyOfSum(151);
  EXPECT_TRUE(TwoLineCheck::lineChecksumOk(withCheck(body, '1')));
  for (char check : std::string("0234567899 A-")) {
    EXPECT_FALSE(TwoLineCheck::lineChecksumOk(withCheck(body, check))) << check;
  }
}

TEST(TwoLineChecksum, SumsOfWholeTensPassWithCheck0) {
  for (int sum : {0, 10, 20, 150, 610}) {
    EXPECT_TRUE(TwoLineCheck::lineChecksumOk(withCheck(bodyOfSum(sum), '0'))) << sum;
  }
  EXPECT_TRUE(TwoLineCheck::lineChecksumOk(withCheck(std::string(68, '9'), '2')));  // 612
}

struct CharacterCase {
  const char* what;
  char character;
  int adds;
};

void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.what; }

const CharacterCase kCharacters[] = {
    {"minus", '-', 1}, {"plus", '+', 0},   {"point", '.', 0}, {"letter", 'U', 0},
    {"blank", ' ', 0}, {"digit", '7', 7}, {"high byte", '\xb0', 0},
};

class TwoLineCharacter : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(TwoLineCharacter, AddsItsWeight) {
  const std::string body = testing::putAt(bodyOfSum(23), 40, std::string(1, GetParam().character));
  const char check = static_cast<char>('0' + (23 + GetParam().adds) % 10);
  EXPECT_TRUE(TwoLineCheck::lineChecksumOk(withCheck(body, check)));
}

INSTANTIATE_TEST_SUITE_P(Characters, TwoLineCharacter, ::testing::ValuesIn(kCharacters),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

class BlockName : public ::testing::Test {
 protected:
  Text blockName(const std::string& line1, const std::string& line2, ChecksumChoice choice) {
    const ElementRecord record{"EXAMPLE 1", line1, line2};
    Text flagged;
    return Text(TwoLineCheck::blockName(record, weighElementLines(record), console, choice,
                                        checksum, flagged));
  }
  std::string good1 = elementLine(testing::kExampleBody1);
  std::string good2 = elementLine(testing::kExampleBody2);
  std::string bad1 = withCheck(testing::kExampleBody1, '8');
  std::string bad2 = withCheck(testing::kExampleBody2, 'X');
  testing::FakeConsole console;
  AmsatChecksum checksum;
};

TEST_F(BlockName, APassingRecordKeepsItsNameAndWritesNothing) {
  EXPECT_EQ(blockName(good1, good2, true), "EXAMPLE 1");
  EXPECT_TRUE(console.items.empty());
  EXPECT_EQ(checksum.total(), 0);
  EXPECT_EQ(Steps::current(), 580);
}

TEST_F(BlockName, AnyFailingLineGivesOneMessageAndOneFlag) {
  const std::vector<std::string> message = {"checksum error in ", "EXAMPLE 1", " - flagged", "\n"};
  for (auto [line1, line2] : {std::pair{bad1, good2}, {good1, bad2}, {bad1, bad2}}) {
    console.items.clear();
    EXPECT_EQ(blockName(line1, line2, false), "EXAMPLE 1         (bad 2-L checksum)");
    EXPECT_EQ(console.items, message);
  }
  EXPECT_EQ(checksum.total(), 0);
}

TEST_F(BlockName, WithChecksumsOnTheFlagTextCountsAsWritten) {
  checksum.add(1);
  EXPECT_EQ(blockName(good1, bad2, true), "EXAMPLE 1         (bad 2-L checksum)");
  EXPECT_EQ(checksum.total(), 4);
  EXPECT_EQ(Steps::current(), 580);
}

TEST_F(BlockName, AnOverflowInTheFlagTextReportsItsDigitSumStep) {
  for (auto [start, step] : {std::pair<std::int16_t, StepNumber>{32766, 1030}, {32765, 1010}}) {
    checksum.reset();
    checksum.add(start);
    try {
      blockName(bad1, good2, true);
      FAIL() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), errc::kOverflow);
      EXPECT_EQ(failure.step(), step);
    }
  }
}

TEST_F(BlockName, APercentInASummedLineRaises13AtItsStep) {
  const std::string percent1 = elementLine(testing::putAt(std::string(testing::kExampleBody1), 60, "%"));
  const std::string percent2 = elementLine(testing::putAt(std::string(testing::kExampleBody2), 60, "%"));
  for (auto [line1, line2, step] :
       {std::tuple{percent1, good2, 480}, std::tuple{good1, percent2, 530}}) {
    try {
      blockName(line1, line2, false);
      FAIL() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), errc::kTypeMismatch);
      EXPECT_EQ(failure.step(), step);
    }
  }
  EXPECT_TRUE(console.items.empty());
}

TEST_F(BlockName, LineTwoIsNotSummedWhenLineOneFailed) {
  const std::string percent2 = elementLine(testing::putAt(std::string(testing::kExampleBody2), 60, "%"));
  EXPECT_EQ(blockName(bad1, percent2, false), "EXAMPLE 1         (bad 2-L checksum)");
}

}  // namespace
}  // namespace t2a
