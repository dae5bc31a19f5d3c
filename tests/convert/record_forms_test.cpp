// The forms records come in: name items with Space-Track's line number,
// records without a name line, and element lines that do not belong
// together.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/support/row_names.h"
#include "convert/record_name.h"
#include "convert/support/lines.h"
#include "convert/two_line_check.h"

namespace t2a {
namespace {

// One row: the item as it is read and the name that must be left of it. GoogleTest finds PrintTo
// by argument-dependent lookup, so the overload has to stay in the namespace of this type.
struct NameCase {
  const char* item;
  const char* name;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.item; }

// A line number is a "0", at least one blank and something after them. All those blanks go, so "0
// X" gives "X", but the cut is made once, so "0 0 SAT" gives "0 SAT". A tab does not count as the
// blank, and "0" with nothing but blanks after it stays whole, so the name never ends up empty.
const NameCase kNameItems[] = {
    {"0 ISS (ZARYA)", "ISS (ZARYA)"},
    {"0  X", "X"},
    {"0 0 SAT", "0 SAT"},
    {"0 1 25544U", "1 25544U"},
    {"0", "0"},
    {"0 ", "0 "},
    {"0   ", "0   "},
    {"0-1 DEB", "0-1 DEB"},
    {"00 X", "00 X"},
    {"0\tX", "0\tX"},
    {"1 X", "1 X"},
    {"ISS (ZARYA)", "ISS (ZARYA)"},
    {"X 0 Y", "X 0 Y"},
};

class NameItems : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameItems, LoseSpaceTracksLineNumber) {
  EXPECT_EQ(nameAfterLineNumber(GetParam().item), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Items, NameItems, ::testing::ValuesIn(kNameItems), test::PrintedRowName());

// Defined before kLinePairs because objects of one file are initialized in the order they are
// defined, and those rows copy and cut these strings.
const std::string kLine1 = testing::elementLine(testing::kExampleBody1);
const std::string kLine2 = testing::elementLine(testing::kExampleBody2);

TEST(FirstItem, IsALine1WhenItHas69CharactersAndBegins1Blank) {
  EXPECT_TRUE(TwoLineCheck::isLine1(kLine1));
  EXPECT_FALSE(TwoLineCheck::isLine1(kLine2));
  // Both neighbours of 69 are refused: 68 characters here, with the check character cut off, and
  // 70 on the next line.
  EXPECT_FALSE(TwoLineCheck::isLine1(kLine1.substr(0, 68)));
  EXPECT_FALSE(TwoLineCheck::isLine1(kLine1 + "0"));
  // 2 + 66 characters make 68 and fail, 2 + 67 make 69 and pass, so neither the other characters
  // nor the check character matter here.
  EXPECT_FALSE(TwoLineCheck::isLine1("1 " + std::string(66, 'X')));
  EXPECT_TRUE(TwoLineCheck::isLine1("1 " + std::string(67, 'X')));
  EXPECT_FALSE(TwoLineCheck::isLine1("1X" + std::string(67, ' ')));
  EXPECT_FALSE(TwoLineCheck::isLine1(" 1" + std::string(67, ' ')));
  EXPECT_FALSE(TwoLineCheck::isLine1("0 ISS (ZARYA)"));
}

// The lines are owned strings, since many rows are built from temporaries.
struct LinesCase {
  const char* what;
  std::string line1;
  std::string line2;
  bool belong;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.what; }

std::string at(const std::string& line, std::size_t column, std::string_view text) {
  return testing::putAt(line, column, text);
}

// The numbers are compared as text in columns 3 to 7; column 8 is already outside, so a change
// there still belongs. "A0000" and "10000" differ as text and fail. Overwriting columns leaves the
// old check character in place, so the rows expecting true also show that a wrong checksum does
// not separate two lines.
const LinesCase kLinePairs[] = {
    {"a set", kLine1, kLine2, true},
    {"swapped", kLine2, kLine1, false},
    {"two lines 1", kLine1, kLine1, false},
    {"two lines 2", kLine2, kLine2, false},
    {"line 1 begins 3", at(kLine1, 1, "3"), kLine2, false},
    {"line 1 begins 1X", at(kLine1, 2, "X"), kLine2, false},
    {"line 2 begins 1", kLine1, at(kLine2, 1, "1"), false},
    {"line 2 begins 2X", kLine1, at(kLine2, 2, "X"), false},
    {"line 2 begins 3", kLine1, at(kLine2, 1, "3"), false},
    {"numbers differ in column 3", kLine1, at(kLine2, 3, "9"), false},
    {"numbers differ in column 5", kLine1, at(kLine2, 5, "9"), false},
    {"numbers differ in column 7", kLine1, at(kLine2, 7, "9"), false},
    {"column 8 differs", kLine1, at(kLine2, 8, "X"), true},
    {"same Alpha-5 numbers", at(kLine1, 3, "A0000"), at(kLine2, 3, "A0000"), true},
    {"Alpha-5 and decimal", at(kLine1, 3, "A0000"), at(kLine2, 3, "10000"), false},
    {"line 1 of 68", kLine1.substr(0, 68), kLine2, false},
    {"line 2 of 70", kLine1, kLine2 + "0", false},
    {"both of 70", kLine1 + "0", kLine2 + "0", false},
};

class LinePairs : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LinePairs, BelongTogetherOnlyAsASet) {
  const LinesCase& c = GetParam();
  // The name line is the same for each row, so the result can depend only on the two element
  // lines.
  EXPECT_EQ(TwoLineCheck::linesBelongTogether({"NAME", c.line1, c.line2}), c.belong);
}

INSTANTIATE_TEST_SUITE_P(Pairs, LinePairs, ::testing::ValuesIn(kLinePairs), test::PrintedRowName());

}  // namespace
}  // namespace t2a
