// The catalogue text of a block: columns 3 to 7 of line 1, with an Alpha-5
// number in decimal; and the name it gives a record without a name line.
#include "convert/catalogue_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/support/row_names.h"
#include "convert/record_name.h"

namespace t2a {
namespace {

struct CatalogueCase {
  const char* cut;
  const char* written;  // the block's catalogue text
  const char* name;     // the name of a record without a name line
};

void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.cut; }

const CatalogueCase kCatalogueTexts[] = {
    {"25544", "25544", "25544"},
    {"00005", "00005", "5"},
    {"    5", "    5", "5"},
    {"00000", "00000", "0"},
    {"     ", "     ", "     "},
    {"00 42", "00 42", "00 42"},
    {" 042 ", " 042 ", "42"},
    {"A0000", "100000", "100000"},
    {"A0001", "100001", "100001"},
    {"J2931", "182931", "182931"},
    {"T0000", "270000", "270000"},
    {"H9999", "179999", "179999"},
    {"J0000", "180000", "180000"},
    {"N9999", "229999", "229999"},
    {"P0000", "230000", "230000"},
    {"Z9999", "339999", "339999"},
    // Not Alpha-5 numbers: as cut.
    {"I0000", "I0000", "I0000"},
    {"O0000", "O0000", "O0000"},
    {"a0000", "a0000", "a0000"},
    {"z9999", "z9999", "z9999"},
    {"1A234", "1A234", "1A234"},
    {"A 123", "A 123", "A 123"},
    {"A123 ", "A123 ", "A123"},
    {"AB123", "AB123", "AB123"},
    {"@0000", "@0000", "@0000"},
    {"[1234", "[1234", "[1234"},
};

class CatalogueTexts : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(CatalogueTexts, AreWrittenAndNameTheirRecord) {
  const CatalogueCase& c = GetParam();
  const CatalogueText catalogue(c.cut);
  EXPECT_EQ(catalogue.text(), c.written);
  EXPECT_EQ(catalogue.decoded(), std::string_view(c.written).size() == 6);
  EXPECT_EQ(nameOfUnnamedRecord(catalogue.text()), c.name);
}

INSTANTIATE_TEST_SUITE_P(Cuts, CatalogueTexts, ::testing::ValuesIn(kCatalogueTexts),
                         test::PrintedRowName());

// Every letter but I and O stands for its place from 10 on.
TEST(CatalogueText, EachLetterHasItsValue) {
  int value = 10;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string cut = std::string(1, letter) + "0042";
    if (letter == 'I' || letter == 'O') {
      EXPECT_EQ(CatalogueText(cut).text(), cut);
      continue;
    }
    EXPECT_EQ(CatalogueText(cut).text(), std::to_string(value * 10000 + 42)) << letter;
    ++value;
  }
  EXPECT_EQ(value, 34);
}

// A decoded text lives in the object, so a copy outlives the one it was
// copied from; an undecoded one views the cut text.
TEST(CatalogueText, ACopyKeepsItsDecodedText) {
  CatalogueText copy;
  {
    std::string cut = "Z9999";
    const CatalogueText original(cut);
    copy = original;
    cut = "xxxxx";
  }
  EXPECT_EQ(copy.text(), "339999");
  const std::string cut = "25544";
  CatalogueText plain(cut);
  const CatalogueText copied(plain);
  EXPECT_EQ(copied.text().data(), cut.data());
}

}  // namespace
}  // namespace t2a
