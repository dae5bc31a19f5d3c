// The number texts the program writes: the printed form of each kind, and a
// single's text without its blank.
#include "numtext/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "base/support/row_names.h"
#include "numtext/digits.h"

namespace t2a {
namespace {

// The double's printed text as the field writer makes it, from its sixteen
// digits.
std::string printedDouble(double value) {
  char text[NumberText::kLongestText];
  return std::string(text, NumberText::writePrintedDoubleDigits(significantDigits(value), text));
}

// A single's text without the printed blank, as the decay rate is written.
std::string writtenSingle(float value) {
  char text[NumberText::kLongestText];
  return std::string(text, NumberText::write(value, text));
}

// A value of one number kind.
struct Value {
  enum class Kind { kInteger, kLong, kSingle, kDouble } kind;
  double number;  // the double; for a single the widened single
  float single = 0;

  // The printed form, by the writer the program uses for the kind.
  std::string printed() const {
    switch (kind) {
      case Kind::kInteger:
        return NumberText::formatPrinted(static_cast<std::int16_t>(number));
      case Kind::kLong:
        return NumberText::formatPrinted(static_cast<std::int32_t>(number));
      case Kind::kSingle:
        return NumberText::formatPrinted(single);
      case Kind::kDouble:
        return printedDouble(number);
    }
    return {};
  }
};

Value integer(std::int16_t v) { return {Value::Kind::kInteger, static_cast<double>(v)}; }
Value longValue(std::int32_t v) { return {Value::Kind::kLong, static_cast<double>(v)}; }
Value single(float v) { return {Value::Kind::kSingle, static_cast<double>(v), v}; }
Value dbl(double v) { return {Value::Kind::kDouble, v}; }

struct TextCase {
  Value value;
  const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

// A row's name: the value's kind and the value ("Single_0_666666687").
std::string valueRowName(const testing::TestParamInfo<TextCase>& info) {
  static constexpr const char* kKinds[] = {"Integer", "Long", "Single", "Double"};
  const Value& value = info.param.value;
  return std::string(kKinds[static_cast<int>(value.kind)]) + "_" + test::rowName(value.number);
}

class NumberTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, PrintedFormIsTheTextAndOneBlank) {
  EXPECT_EQ(GetParam().value.printed(), std::string(GetParam().text) + " ");
}

const TextCase kTextCases[] = {
    {integer(53), " 53"},
    {integer(0), " 0"},
    {integer(-5), "-5"},
    {integer(-32768), "-32768"},
    {integer(32767), " 32767"},
    {longValue(150), " 150"},
    {longValue(-2147483647 - 1), "-2147483648"},
    {single(0.0f), " 0"},
    {single(-0.0f), " 0"},
    {single(441.0f), " 441"},
    {single(1000000.0f), " 1000000"},
    {single(10000000.0f), " 1E+07"},
    {single(12345678.0f), " 1.234568E+07"},
    {single(2.0f / 3.0f), " .6666667"},
    {single(0.0000123f), " .0000123"},
    {single(0.00001234f), " 1.234E-05"},
    {single(0.00012345f), " 1.2345E-04"},
    {single(0.0012345f), " .0012345"},
    {single(-0.00000123f), "-1.23E-06"},
    {single(0.01234567f), " 1.234567E-02"},
    {single(0.0000001f), " .0000001"},
    {single(0.00000005f), " 5E-08"},
    {single(1e-40f), " 9.999946E-41"},  // a subnormal single
    {single(3e38f), " 3E+38"},
    {dbl(0.0), " 0"},
    {dbl(-0.0), " 0"},
    {dbl(327.0), " 327"},
    {dbl(0.5), " .5"},
    {dbl(-3.25), "-3.25"},
    {dbl(0.6035786), " .6035786"},
    {dbl(0x1.3333333333334p-2), " .3"},
    {dbl(1.0 / 3.0), " .3333333333333333"},
    {dbl(1e15), " 1000000000000000"},
    {dbl(1e16), " 1D+16"},
    {dbl(1e-16), " .0000000000000001"},
    {dbl(1.5e-16), " 1.5D-16"},
    {dbl(1e308), " 1D+308"},
    {dbl(-1e-300), "-1D-300"},
    {dbl(0x1.d800bbe7a23b3p-1), " .9218806"},
    {dbl(0x1.8d94226153d7ep-2), " .3882603999999999"},
    {dbl(0x1.6f0068db8bac6p-11), " 6.999999999999999D-04"},
    {dbl(123456789012.5), " 123456789012.5"},
};

INSTANTIATE_TEST_SUITE_P(Table, NumberTextTest, testing::ValuesIn(kTextCases), valueRowName);

TEST(SingleText, IsWrittenWithoutTheBlank) {
  for (const TextCase& c : kTextCases) {
    if (c.value.kind != Value::Kind::kSingle) continue;
    EXPECT_EQ(writtenSingle(c.value.single), c.text) << c.value.number;
  }
}

// The eccentricity as the system forms it: the digit text read as an integer
// and divided by ten seven times in doubles.
double eccentricity(std::int32_t digits) {
  double value = digits;
  for (int i = 0; i < 7; ++i) value /= 10.0;
  return value;
}

struct EccentricityCase {
  std::int32_t digits;
  const char* text;
};

void PrintTo(const EccentricityCase& c, std::ostream* os) { *os << c.digits; }

class EccentricityTextTest : public testing::TestWithParam<EccentricityCase> {};

TEST_P(EccentricityTextTest, SevenDivisionsByTen) {
  EXPECT_EQ(printedDouble(eccentricity(GetParam().digits)), std::string(GetParam().text) + " ");
}

const EccentricityCase kEccentricityCases[] = {
    {6703, " 6.703000000000001D-04"},
    {7000, " 6.999999999999999D-04"},
    {9999999, " .9999998999999999"},
    {6700, " .00067"},
    {1000000, " .1"},
    {9218806, " .9218806"},
};

INSTANTIATE_TEST_SUITE_P(Table, EccentricityTextTest, testing::ValuesIn(kEccentricityCases),
                         test::PrintedRowName());

TEST(EccentricityText, DivisionsGiveTheValuesOfTheExamples) {
  EXPECT_EQ(eccentricity(7000), 0x1.6f0068db8bac6p-11);
  EXPECT_EQ(eccentricity(9218806), 0x1.d800bbe7a23b3p-1);
}

// The printed text of a whole double is its sign and its digits: those the
// sixteen-digit conversion gives it.
TEST(WholeDoubleText, IsTheSignAndTheDigitsOfTheConversion) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t limit = std::uint64_t{1} << (random() % 50);
    double value = static_cast<double>(random() % limit + 1);
    if (i % 3 == 0) value = std::ldexp(std::floor(value / 1024), static_cast<int>(random() % 10));
    if (i % 5 == 0) value = static_cast<double>(random() % 1000000000000000);
    if (i % 2) value = -value;
    const DigitString d = significantDigits(value);
    const std::string expected = std::string(1, d.sign) + std::string(d.view()) +
                                 std::string(static_cast<size_t>(d.exponent), '0') + " ";
    ASSERT_EQ(printedDouble(value), expected) << value;
  }
}

}  // namespace
}  // namespace t2a
