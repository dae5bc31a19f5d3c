// The text operations every part uses: their results on the edges and the
// arguments that raise 5.
#include <gtest/gtest.h>

#include <string>

#include "base/support/failure_code.h"
#include "base/text.h"

namespace t2a {
namespace {

using test::failureCodeOf;

// Runs two tables of cases through leftPart, rightPart and findText, then checks concat and the
// comparisons of Text directly. A table row carries its inputs, the result it expects and the
// error code it expects. failureCodeOf turns a raised Failure into its code and a normal return
// into 0, so rows that raise and rows that succeed share one test body.
constexpr ErrorCode kOk = 0;
constexpr ErrorCode k5 = errc::kIllegalFunctionCall;

struct PartCase {
  const char* label;
  char which;  // 'L' left, 'R' right
  const char* text;
  long n;
  const char* expected;
  // When this is not kOk, `expected` is never compared; the empty text there is only a filler.
  ErrorCode code;
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.label; }

const PartCase kPartCases[] = {
    {"LeftZero", 'L', "ABC", 0, "", kOk},      {"LeftSome", 'L', "ABC", 2, "AB", kOk},
    {"LeftBeyond", 'L', "ABC", 9, "ABC", kOk}, {"LeftNegative", 'L', "ABC", -1, "", k5},
    {"LeftOfEmpty", 'L', "", 3, "", kOk},      {"RightZero", 'R', "ABC", 0, "", kOk},
    {"RightSome", 'R', "ABC", 2, "BC", kOk},   {"RightBeyond", 'R', "ABC", 4, "ABC", kOk},
    {"RightNegative", 'R', "ABC", -5, "", k5},
};

class TextPartTest : public testing::TestWithParam<PartCase> {};

TEST_P(TextPartTest, GivesPartOrRaises) {
  const PartCase& c = GetParam();
  Text result;
  // The assignment sits inside the action, so a call that raises leaves `result` as it was built.
  // That is why it is compared only for rows that expect kOk.
  ErrorCode code = failureCodeOf(
      [&] { result = c.which == 'L' ? leftPart(c.text, c.n) : rightPart(c.text, c.n); });
  EXPECT_EQ(code, c.code);
  if (c.code == kOk) {
    EXPECT_EQ(result, c.expected);
  }
}

// The label becomes part of the test name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, TextPartTest, testing::ValuesIn(kPartCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct FindCase {
  const char* label;
  long start;
  const char* text;
  const char* pattern;
  long expected;
  ErrorCode code;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.label; }

// Positions count from 1 and 0 means not found: "BC" in "ABCABC" is at 2 from start 1, and at 5
// from start 3. An empty pattern gives the start itself while that lies within the text, so 3 in
// "ABC" gives 3 but 4 gives 0. A start of 0 raises even when the text is empty.
const FindCase kFindCases[] = {
    {"Found", 1, "ABCABC", "BC", 2, kOk},
    {"FoundAfterStart", 3, "ABCABC", "BC", 5, kOk},
    {"FoundAtStart", 5, "ABCABC", "BC", 5, kOk},
    {"NotFound", 1, "ABCABC", "X", 0, kOk},
    {"PatternLongerThanRest", 5, "ABCABC", "BCA", 0, kOk},
    {"EmptyText", 1, "", "A", 0, kOk},
    {"EmptyTextEmptyPattern", 1, "", "", 0, kOk},
    {"EmptyPatternGivesStart", 3, "ABC", "", 3, kOk},
    {"EmptyPatternStartBeyondEnd", 4, "ABC", "", 0, kOk},
    {"StartBeyondEnd", 9, "ABC", "C", 0, kOk},
    {"StartZero", 0, "ABC", "A", 0, k5},
    {"StartZeroEmptyText", 0, "", "", 0, k5},
    {"NoCaseFolding", 1, "abc", "B", 0, kOk},
};

class FindTextTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindTextTest, GivesPositionOrRaises) {
  const FindCase& c = GetParam();
  // No row expects -1, so a result that was never assigned cannot pass for the 0 of a pattern not
  // found.
  long result = -1;
  EXPECT_EQ(failureCodeOf([&] { result = findText(c.start, c.text, c.pattern); }), c.code);
  if (c.code == kOk) {
    EXPECT_EQ(result, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FindTextTest, testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(TextConcatTest, JoinsUpToTheLongestText) {
  EXPECT_EQ(concat("AB", "CD"), "ABCD");
  EXPECT_EQ(concat("", ""), "");
  // 32766 + 1 bytes just reach the limit of 32767. One byte more raises, even when the other
  // operand is empty.
  EXPECT_EQ(concat(Text(32766, 'A'), "B").size(), 32767u);
  EXPECT_EQ(failureCodeOf([&] { concat(Text(32767, 'A'), "B"); }), k5);
  EXPECT_EQ(failureCodeOf([&] { concat("", Text(32768, 'A')); }), k5);
}

TEST(TextConcatTest, KeepsEveryByte) {
  // The length is passed because the bytes begin with a zero, where a C string would end.
  Text bytes("\0\x1A\xFF", 3);
  EXPECT_EQ(concat(bytes, bytes), Text("\0\x1A\xFF\0\x1A\xFF", 6));
}

TEST(TextCompareTest, ComparesUnsignedBytesWithoutFolding) {
  // As unsigned bytes these are 127 and 128; as signed ones the second would be -128 and the order
  // would turn round.
  EXPECT_LT(Text("\x7F"), Text("\x80"));
  EXPECT_NE(Text("A"), Text("A "));
  EXPECT_NE(Text("a"), Text("A"));
}

}  // namespace
}  // namespace t2a
