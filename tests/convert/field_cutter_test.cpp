/*
 * Checks how FieldCutter::cut takes field texts from the columns of two element lines, repairs the
 * epoch and decay texts, and parses the texts into numbers or fails with an error code and step.
 * Most tests go through cutExample, which patches one text into the worked example, rebuilds both
 * lines and returns the cut fields. The parameterised suites change one field in each row, so a
 * wrong value or failure points to that field. Doubles are compared exactly, so the order of the
 * arithmetic in a parse matters as well as its result.
 */
#include "convert/field_cutter.h"

#include <gtest/gtest.h>

#include <string>

#include "base/failure.h"
#include "base/support/row_names.h"
#include "convert/support/lines.h"
#include "numtext/number_text.h"

namespace t2a {
namespace {

using testing::elementLine;
using testing::putAt;

// The worked example's lines with `text` put at `column` of line 1 or line 2,
// cut. The lines, and so the field texts, stay until the next call.
ElementFields cutExample(int line, size_t column, std::string_view text) {
  // Static because the fields keep views into these lines, which would dangle if the strings ended
  // with the call. A later call overwrites them, so a test holding two results must not read the
  // viewed texts of the earlier one.
  static std::string line1;
  static std::string line2;
  std::string body1(testing::kExampleBody1);
  std::string body2(testing::kExampleBody2);
  // A line number other than 1 or 2 leaves both bodies unchanged, which is how the first test gets
  // the plain example.
  if (line == 1) body1 = putAt(body1, column, text);
  if (line == 2) body2 = putAt(body2, column, text);
  line1 = elementLine(body1);
  line2 = elementLine(body2);
  ElementFields fields;
  FieldCutter::cut(line1, line2, fields);
  return fields;
}

TEST(FieldCutter, CutsTheWorkedExampleByColumn) {
  const ElementFields f = cutExample(0, 1, "");
  EXPECT_EQ(f.catalogueText(), "12345");
  EXPECT_EQ(f.epochText, "98123.45678901");
  EXPECT_EQ(f.decayText, " .00012345");
  EXPECT_EQ(f.setText, "  99");
  EXPECT_EQ(f.inclinationText, " 51.6416");
  EXPECT_EQ(f.nodeText, "247.4627");
  EXPECT_EQ(f.eccentricityText, "0006703");
  EXPECT_EQ(f.perigeeText, "130.5360");
  EXPECT_EQ(f.anomalyText, "325.0288");
  EXPECT_EQ(f.motionText, "15.72125391");
  EXPECT_EQ(f.revolutionText, "56353");
  EXPECT_EQ(f.epoch.value(), 98123.45678901);
  char decay[NumberText::kLongestText];
  // The string is built from the length that writeSingle returns, so the buffer needs no closing
  // zero. The first place belongs to the sign: a blank here, a minus sign for a negative rate.
  EXPECT_EQ(std::string(decay, f.decay.writeSingle(decay)), " 1.2345E-04");
  EXPECT_EQ(f.setNumber.value(), 99);
  EXPECT_EQ(f.inclination.value(), 51.6416);
  EXPECT_EQ(f.node.value(), 247.4627);
  EXPECT_EQ(f.eccentricity.value(), 0.0006703000000000001);
  EXPECT_EQ(f.perigee.value(), 130.536);
  EXPECT_EQ(f.anomaly.value(), 325.0288);
  EXPECT_EQ(f.motion.value(), 15.72125391);
  EXPECT_EQ(f.revolution.value(), 56353);
}

struct RepairCase {
  const char* cut;
  const char* repaired;
  double value;
};

// GoogleTest finds this by argument-dependent lookup when it reports a failing row. The quotes
// make leading blanks visible.
void PrintTo(const RepairCase& c, std::ostream* os) { *os << '"' << c.cut << '"'; }

// Only blanks in places three and four turn into zeros: "981 2.34567890" becomes "98102.34567890".
// A blank in place one or two stays in the text and is skipped by the parse, so "9 123.45678901"
// reads as 9123.45678901. A blank where the point belongs is skipped too, and the value grows to
// 9812345678901.
const RepairCase kEpochs[] = {
    {"98  1.12345678", "98001.12345678", 98001.12345678},
    {"98 12.34567890", "98012.34567890", 98012.3456789},
    {"981 2.34567890", "98102.34567890", 98102.3456789},
    {" 8123.45678901", " 8123.45678901", 8123.45678901},
    {"9 123.45678901", "9 123.45678901", 9123.45678901},
    {"98123 45678901", "98123 45678901", 9812345678901},
    {"00  1.00000000", "00001.00000000", 1},
};

class EpochRepair : public ::testing::TestWithParam<RepairCase> {};

TEST_P(EpochRepair, FillsBlankThirdAndFourthCharactersOnly) {
  const ElementFields f = cutExample(1, 19, GetParam().cut);
  EXPECT_EQ(f.epochText, GetParam().repaired);
  EXPECT_EQ(f.epoch.value(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Epochs, EpochRepair, ::testing::ValuesIn(kEpochs),
                         test::RowNameOf<&RepairCase::cut>());

struct DecayCase {
  const char* cut;
  const char* repaired;
  const char* numberText;
};

void PrintTo(const DecayCase& c, std::ostream* os) { *os << '"' << c.cut << '"'; }

// The repair looks at the last character alone, not at the number: in "       1E0" it changes the
// exponent, and the rate becomes 10. The number is parsed from the repaired text, so a zero rate
// comes out as 1E-08. A single keeps about seven digits, hence .1234568 for .12345678.
const DecayCase kDecays[] = {
    {" .00012340", " .00012341", " 1.2341E-04"}, {" .00000000", " .00000001", " 1E-08"},
    {" .00012345", " .00012345", " 1.2345E-04"}, {"-.00012345", "-.00012345", "-1.2345E-04"},
    {" .12345678", " .12345678", " .1234568"},   {"-.00000010", "-.00000011", "-1.1E-07"},
    {"       1E0", "       1E1", " 10"},
};

class DecayRepair : public ::testing::TestWithParam<DecayCase> {};

TEST_P(DecayRepair, ALastZeroBecomesOneAndTheRateIsASingle) {
  const ElementFields f = cutExample(1, 34, GetParam().cut);
  EXPECT_EQ(f.decayText, GetParam().repaired);
  char text[NumberText::kLongestText];
  EXPECT_EQ(std::string(text, f.decay.writeSingle(text)), GetParam().numberText);
}

INSTANTIATE_TEST_SUITE_P(Decays, DecayRepair, ::testing::ValuesIn(kDecays),
                         test::RowNameOf<&DecayCase::cut>());

struct EccentricityCase {
  const char* text;
  double value;
};

void PrintTo(const EccentricityCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// Seven successive divisions by ten, not the double nearest the fraction.
const EccentricityCase kEccentricities[] = {
    {"0006703", 0.0006703000000000001},
    {"0007000", 0x1.6f0068db8bac6p-11},
    {"9999999", 0.9999998999999999},
    {"9218806", 0x1.d800bbe7a23b3p-1},
    {"3882604", 0x1.8d94226153d7ep-2},
    {"0006700", 0.00067},
    {"1000000", 0.1},
    {"0000000", 0},
};

class Eccentricity : public ::testing::TestWithParam<EccentricityCase> {};

TEST_P(Eccentricity, IsDividedByTenOncePerCharacter) {
  const ElementFields f = cutExample(2, 27, GetParam().text);
  // Equality is exact, and hexfloat shows the last bits that a decimal print could hide.
  EXPECT_EQ(f.eccentricity.value(), GetParam().value) << std::hexfloat << f.eccentricity.value();
}

INSTANTIATE_TEST_SUITE_P(Texts, Eccentricity, ::testing::ValuesIn(kEccentricities),
                         test::RowNameOf<&EccentricityCase::text>());

TEST(FieldCutter, BlanksInTheEccentricityTextStillCountAsPlaces) {
  const ElementFields blanks = cutExample(2, 27, "   1234");
  // The seven characters set the number of divisions, so "   1234" gives .0001234; counting its
  // four digits alone would give .1234. This second call replaces the static lines, but the
  // numbers in the first result remain usable.
  EXPECT_EQ(blanks.eccentricity.value(), cutExample(2, 27, "0001234").eccentricity.value());
  char text[NumberText::kLongestText];
  EXPECT_EQ(std::string(text, blanks.eccentricity.writePrinted(text)), " .0001234 ");
}

TEST(FieldCutter, BlankSetTextGivesZeroAndTheCatalogueStaysText) {
  const std::string line1 =
      elementLine(putAt(putAt(std::string(testing::kExampleBody1), 65, "    "), 3, "00 42"));
  const std::string line2 = elementLine(testing::kExampleBody2);
  ElementFields f;
  FieldCutter::cut(line1, line2, f);
  EXPECT_EQ(f.setText, "    ");
  EXPECT_EQ(f.setNumber.value(), 0);
  EXPECT_EQ(f.catalogueText(), "00 42");
}

TEST(FieldCutter, LinesTooShortForTheFieldsAreAnInternalFault) {
  const std::string line = elementLine(testing::kExampleBody2);
  ElementFields f;
  try {
    // Column 68 is the last one of the set number, so 67 characters are one too few. The shortened
    // string is a temporary that lasts only for this call.
    FieldCutter::cut(line.substr(0, 67), line, f);
    // FAIL returns from the test, so a call that throws nothing cannot pass unnoticed.
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), errc::kInternalFault);
  }
}

struct FieldFailureCase {
  int line;
  size_t column;
  const char* text;
  ErrorCode code;
  StepNumber step;
};

// Unquoted, unlike the printers above, because the suite takes its test names from the printed row
// and GoogleTest allows only letters, digits and underscores there.
void PrintTo(const FieldFailureCase& c, std::ostream* os) {
  *os << "line" << c.line << "_column" << c.column << "_" << test::rowName(c.text);
}

// Each text fills its field exactly, so the neighbouring fields still parse and the step belongs
// to the broken one. Decay, inclination and set number fail at 640, node and anomaly at 660,
// motion and revolution at 680.
const FieldFailureCase kFailures[] = {
    {1, 34, "  1.0E+050", errc::kOverflow, 640},  // 1E+51: beyond a single
    {1, 34, " 1D+400  1", errc::kOverflow, 640},  // beyond a double
    {2, 9, " 51.6%16", errc::kTypeMismatch, 640},     {1, 65, " 1.%", errc::kTypeMismatch, 640},
    {2, 18, "%47.4627", errc::kTypeMismatch, 660},    {2, 44, "325.0%88", errc::kTypeMismatch, 660},
    {2, 53, "15.7%125391", errc::kTypeMismatch, 680}, {2, 64, "%5635", errc::kTypeMismatch, 680},
};

class FieldFailure : public ::testing::TestWithParam<FieldFailureCase> {};

TEST_P(FieldFailure, IsReportedWithTheStepOfTheParse) {
  try {
    cutExample(GetParam().line, GetParam().column, GetParam().text);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), GetParam().code);
    EXPECT_EQ(failure.step(), GetParam().step);
  }
}

INSTANTIATE_TEST_SUITE_P(Fields, FieldFailure, ::testing::ValuesIn(kFailures),
                         test::PrintedRowName());

TEST(FieldCutter, ATinyDecayRateBecomesASubnormalSingleSilently) {
  // The text ends in 5, so the decay repair leaves it alone. The nearest single is the smallest
  // subnormal, 2^-149, which prints as 1.401298E-45.
  const ElementFields f = cutExample(1, 34, "   1.4E-45");
  char text[NumberText::kLongestText];
  EXPECT_EQ(std::string(text, f.decay.writeSingle(text)), " 1.401298E-45");
}

}  // namespace
}  // namespace t2a
