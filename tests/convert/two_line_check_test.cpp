/*
 * Tests how the check characters of a record's two element lines decide the name its block gets. A
 * passing record keeps its name; a failing one gets a console message and a name with a flag text,
 * whose characters count in the block checksum when that is on. The first tests use the returned
 * name as a pass or fail signal for chosen sums and characters. The later ones share a fixture
 * with good, bad and unsummable lines, and also look at the messages, the total and the step
 * reached or failed at.
 */
#include "convert/two_line_check.h"

#include <gtest/gtest.h>

#include <string>

#include "base/failure.h"
#include "base/steps.h"
#include "base/support/row_names.h"
#include "convert/support/fakes.h"
#include "convert/support/lines.h"

namespace t2a {
namespace {

using testing::elementLine;
using testing::withCheck;

// A 68-character body whose characters sum to `sum` (in 9s and a last digit),
// padded with blanks.
std::string bodyOfSum(int sum) {
  // For 151 this writes 16 nines (144) and a 7, then leaves 51 blanks. The sum must lie between 0
  // and 612, since 68 nines are all that fits.
  std::string body(68, ' ');
  size_t at = 0;
  for (; sum >= 9; sum -= 9) body[at++] = '9';
  if (sum > 0) body[at] = static_cast<char>('0' + sum);
  return body;
}

// Whether `line` passes as line 1 of a record whose line 2 passes.
bool passesAsLine1(const std::string& line) {
  const ElementRecord record{"X", line, elementLine(testing::kExampleBody2)};
  testing::FakeScreenOutput console;
  BlockChecksum checksum;
  return TwoLineCheck::blockName(record, weighElementLines(record), console, checksum) == "X";
}

TEST(TwoLineChecksum, ASumOf151PassesOnlyWithCheck1) {
  const std::string body = bodyOfSum(151);
  EXPECT_TRUE(passesAsLine1(withCheck(body, '1')));
  // Has every wrong digit and also a blank, a letter and "-". A minus adds 1 within the body, but
  // as the check character it must not pass for a 1.
  for (char check : std::string("0234567899 A-")) {
    EXPECT_FALSE(passesAsLine1(withCheck(body, check))) << check;
  }
}

TEST(TwoLineChecksum, SumsOfWholeTensPassWithCheck0) {
  // 610 takes all 68 places, 67 nines and a 7, so the range is covered up to the 612 below.
  for (int sum : {0, 10, 20, 150, 610}) {
    EXPECT_TRUE(passesAsLine1(withCheck(bodyOfSum(sum), '0'))) << sum;
  }
  EXPECT_TRUE(passesAsLine1(withCheck(std::string(68, '9'), '2')));  // 612
}

struct CharacterCase {
  const char* what;
  char character;
  int adds;
};

void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.what; }

const CharacterCase kCharacters[] = {
    {"minus", '-', 1}, {"plus", '+', 0},  {"point", '.', 0},        {"letter", 'U', 0},
    {"blank", ' ', 0}, {"digit", '7', 7}, {"high byte", '\xb0', 0},
};

class TwoLineCharacter : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(TwoLineCharacter, AddsItsWeight) {
  // A sum of 23 fills only columns 1 to 3 (9, 9, 5), so column 40 is blank and the character put
  // there adds exactly its own weight. The digit 7 makes 30 and needs check 0; a minus makes 24
  // and needs 4.
  const std::string body = testing::putAt(bodyOfSum(23), 40, std::string(1, GetParam().character));
  const char check = static_cast<char>('0' + (23 + GetParam().adds) % 10);
  EXPECT_TRUE(passesAsLine1(withCheck(body, check)));
}

// GoogleTest does not accept blanks in test names, so "high byte" becomes "high_byte".
INSTANTIATE_TEST_SUITE_P(Characters, TwoLineCharacter, ::testing::ValuesIn(kCharacters),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

constexpr ChecksumChoice kOn = ChecksumChoice::kOn;
constexpr ChecksumChoice kOff = ChecksumChoice::kOff;

class BlockName : public ::testing::Test {
 protected:
  // The record lives only during this call, so the result is copied into a Text before it is
  // returned. The checksum belongs to the fixture, and a total added before the call is still
  // there after choose.
  Text blockName(const std::string& line1, const std::string& line2, ChecksumChoice choice,
                 const Text& name = "EXAMPLE 1") {
    const ElementRecord record{name, line1, line2};
    checksum.choose(choice);
    return Text(TwoLineCheck::blockName(record, weighElementLines(record), console, checksum));
  }
  std::string good1 = elementLine(testing::kExampleBody1);
  std::string good2 = elementLine(testing::kExampleBody2);
  // The body sums to 157, so its correct digit is 7 and 8 fails by one. The X of bad2 is no digit
  // and fails with any sum.
  std::string bad1 = withCheck(testing::kExampleBody1, '8');
  std::string bad2 = withCheck(testing::kExampleBody2, 'X');
  // The check digit is worked out after the "%" is put in, so the "%" is the only thing wrong with
  // the line.
  std::string percent1 = elementLine(testing::putAt(std::string(testing::kExampleBody1), 60, "%"));
  std::string percent2 = elementLine(testing::putAt(std::string(testing::kExampleBody2), 60, "%"));
  testing::FakeScreenOutput console;
  BlockChecksum checksum;
};

TEST_F(BlockName, APassingRecordKeepsItsNameAndWritesNothing) {
  EXPECT_EQ(blockName(good1, good2, kOn), "EXAMPLE 1");
  EXPECT_TRUE(console.items.empty());
  EXPECT_EQ(checksum.total(), 0);
  EXPECT_EQ(Steps::current(), 580);
}

TEST_F(BlockName, AnyFailingLineGivesOneMessageAndOneFlag) {
  const std::vector<std::string> message = {"checksum error in ", "EXAMPLE 1", " - flagged", "\n"};
  for (auto [line1, line2] : {std::pair{bad1, good2}, {good1, bad2}, {bad1, bad2}}) {
    // The fixture lasts for the whole loop, so the message of the round before has to go first.
    console.items.clear();
    EXPECT_EQ(blockName(line1, line2, kOff), "EXAMPLE 1         (bad 2-L checksum)");
    EXPECT_EQ(console.items, message);
  }
  EXPECT_EQ(checksum.total(), 0);
}

TEST_F(BlockName, WithChecksumsOnTheFlagTextCountsAsWritten) {
  checksum.add(1);
  EXPECT_EQ(blockName(good1, bad2, kOn), "EXAMPLE 1         (bad 2-L checksum)");
  // The flag text adds 2 for its digit and 1 for its minus to the 1 already there.
  EXPECT_EQ(checksum.total(), 4);
  EXPECT_EQ(Steps::current(), 580);
}

TEST_F(BlockName, LineTwoIsNotSummedWhenLineOneFailed) {
  EXPECT_EQ(blockName(bad1, percent2, kOff), "EXAMPLE 1         (bad 2-L checksum)");
}

// The table is built outside any fixture object, so a row can only name its lines; the test picks
// the strings.
enum class Lines { kBad1, kPercent1, kPercent2 };

struct NameFailureCase {
  const char* what;
  Lines lines;
  // The flag adds 27 characters, 9 blanks and 18 of text, so a name of 32,741 makes 32,768, one
  // too many.
  std::size_t nameLength;  // 0: "EXAMPLE 1"
  ChecksumChoice choice;
  // The digit of the flag text comes before its minus. From 32,766 adding 2 already passes 32,767;
  // from 32,765 the 2 just fits and the minus overflows, which is why the two rows stop at
  // different steps.
  std::int16_t start;  // the total before
  ErrorCode code;
  StepNumber step;
  bool reported;  // whether the checksum error was reported first
};

void PrintTo(const NameFailureCase& c, std::ostream* os) { *os << c.what; }

// A "%" stops the sum of its line; the flag text's digits can overflow the
// total; a flagged name longer than 32,767 characters cannot be made.
const NameFailureCase kNameFailures[] = {
    {"flag_digit_overflows", Lines::kBad1, 0, kOn, 32766, errc::kOverflow, 1030, true},
    {"flag_minus_overflows", Lines::kBad1, 0, kOn, 32765, errc::kOverflow, 1010, true},
    {"percent_in_line_1", Lines::kPercent1, 0, kOff, 0, errc::kTypeMismatch, 480, false},
    {"percent_in_line_2", Lines::kPercent2, 0, kOff, 0, errc::kTypeMismatch, 530, false},
    {"flagged_name_too_long", Lines::kBad1, 32741, kOff, 0, errc::kIllegalFunctionCall, 570, true},
};

// BlockName is already a Test, so only the parameter interface is added; TestWithParam would bring
// in a second Test base.
class NameFailure : public BlockName, public ::testing::WithParamInterface<NameFailureCase> {};

TEST_P(NameFailure, StopsAtItsStep) {
  const NameFailureCase& c = GetParam();
  const Text name = c.nameLength > 0 ? Text(c.nameLength, 'N') : Text("EXAMPLE 1");
  const auto [line1, line2] = c.lines == Lines::kBad1       ? std::pair{bad1, good2}
                              : c.lines == Lines::kPercent1 ? std::pair{percent1, good2}
                                                            : std::pair{good1, percent2};
  checksum.add(c.start);
  try {
    blockName(line1, line2, c.choice, name);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), c.code);
    EXPECT_EQ(failure.step(), c.step);
  }
  // Checked after the catch, since a message written before the failure must remain on the
  // console, while a line that cannot be summed must leave it empty.
  EXPECT_EQ(console.items.empty(), !c.reported);
}

INSTANTIATE_TEST_SUITE_P(Records, NameFailure, ::testing::ValuesIn(kNameFailures),
                         test::PrintedRowName());

}  // namespace
}  // namespace t2a
