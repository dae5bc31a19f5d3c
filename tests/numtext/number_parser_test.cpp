#include "numtext/number_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/support/row_names.h"
#include "numtext/plain_number.h"

namespace t2a {
namespace {

struct ParseCase {
  std::string text;
  double expected;  // compared bit for bit, so the sign of a zero counts
  ErrorCode error;  // 0 when the text gives a result
};

ParseCase value(std::string text, double expected) { return {std::move(text), expected, 0}; }
ParseCase failure(std::string text, ErrorCode code) { return {std::move(text), 0, code}; }

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// A row's name: its text with the point and the marks spelled
// ("ampH1Fpct" for "&H1F%", "minus_1_point_5" for "- 1 . 5").
std::string textRowName(const testing::TestParamInfo<ParseCase>& info) {
  constexpr std::string_view kMarks = ".%&#!";
  constexpr const char* kSpellings[] = {"point", "pct", "amp", "hash", "bang"};
  std::string spelled;
  for (const char c : info.param.text) {
    const std::size_t mark = kMarks.find(c);
    spelled += mark == std::string_view::npos ? std::string(1, c) : kSpellings[mark];
  }
  return test::rowName(spelled);
}

class NumberParserCase : public testing::TestWithParam<ParseCase> {};

TEST_P(NumberParserCase, GivesItsResult) {
  const ParseCase& c = GetParam();
  if (c.error != 0) {
    try {
      const double result = NumberParser::parse(c.text);
      ADD_FAILURE() << "no failure, result " << std::hexfloat << result;
    } catch (const Failure& f) {
      EXPECT_EQ(f.code(), c.error);
    }
    return;
  }
  const double result = NumberParser::parse(c.text);
  EXPECT_EQ(result, c.expected) << std::hexfloat << result << " != " << c.expected;
  EXPECT_EQ(std::signbit(result), std::signbit(c.expected));
}

// The rows of the system's edge-case table.
const ParseCase kEdgeCases[] = {
    value(" .00012345", 0x1.02e4b6ce5dc68p-13),
    value("-.00000123", -0.00000123),
    value("99365.12345678", 0x1.84251f9add109p+16),
    value(".81898725", 0x1.a3524bfd2e946p-1),  // one unit below the nearest double
    value("  123.4567", 123.4567),
    value("1 2 3", 123),
    value("6035786", 6035786),
    value("1E5", 100000),
    value("1e5", 100000),
    value("1D5", 100000),
    value("1 E 5", 100000),
    value("1.5E-3", 0.0015),
    value("1E", 1),
    value("1E+", 1),
    value("E5", 0),
    value(".", 0),
    value("-0", 0.0),
    value("1.2.3", 1.2),
    value("1-2", 1),
    value("123456789012345678901", 1.2345678901234568e20),
    value("12%", 12),
    value("12 %", 12),
    failure("1.5%", 13),
    failure("40000%", 13),
    value("40000&", 40000),
    failure("1E5&", 13),
    failure("%", 13),
    value("&H1F", 31),
    value("&HFFFF", -1),
    value("&HFFFF&", 65535),
    value("&H-10", -16),
    value("&17", 15),
    value("&O17", 15),
    value("&", 0),
    value("&H", 0),
    value("&9", 0),
    failure("1E400", 6),
    value("1E-400", 0),
    value("", 0),
};

INSTANTIATE_TEST_SUITE_P(EdgeCases, NumberParserCase, testing::ValuesIn(kEdgeCases), textRowName);

// The decimal path beyond the table: blanks, signs, exponents, limits.
const ParseCase kDecimalCases[] = {
    value("\t\n 12", 12),
    value("\r12", 12),  // a carriage return is a blank of the decimal path only
    value("1\r\n2\t.5", 12.5),
    value("- 1 . 5 e - 2", -0.015),
    value("+7", 7),
    value("--7", 0),
    value("0.005", 0.005),
    value("000123.4500", 123.45),
    value("15.72125391", 15.72125391),
    value(" 51.6416", 51.6416),
    value("-1E-400", -0.0),  // the minus sign is kept on a zero that a tiny value rounds to
    value("1d-2", 0.01),
    value("1E2.5", 100),
    value("1E-", 1),
    value("1.7976931348623157E308", DBL_MAX),
    failure("1.79769313486232E308", 6),
    failure("-1E309", 6),
    failure("1E32767", 6),
    failure("1E99999999999999999999", 6),  // the exponent is held at 32767
    value("1E-99999999999999999999", 0),
    value("0E99999", 0),
    value("4.9406564584124654E-324", 0x0.0000000000001p-1022),
    value("2.2250738585072014E-308", DBL_MIN),
    value(std::string("1") + std::string(253, ' ') + "5", 15),
    value(std::string("1") + std::string(254, ' ') + "5", 1),  // 255 characters examined
    value(std::string(300, ' ') + "7", 7),                     // leading blanks are not counted
    value(std::string(40, '0') + "." + std::string(40, '0') + "25", 25e-42),
};

INSTANTIATE_TEST_SUITE_P(Decimal, NumberParserCase, testing::ValuesIn(kDecimalCases), textRowName);

const ParseCase kRadixCases[] = {
    value("&h1f", 31),
    value(" &H1F", 31),
    value("&H 1F", 0),  // no blanks on this path
    value("&H8000", -32768),
    value("&H7FFF", 32767),
    value("&H10000", 65536),
    value("&HFFFFFFFF", -1),
    value("&O37777777777", -1),
    value("&o-1", -1),
    value("&H-8000", -32768),
    value("&H12G4", 0x12),
    value("&18", 1),
    failure("&H100000000", 6),
    failure("&O40000000000", 6),
    value("&H1F%", 31),
    failure("&H10000%", 13),
    value("&HFFFF%", -1),
    failure("&H%", 13),
    failure("&H&", 13),
};

INSTANTIATE_TEST_SUITE_P(Radix, NumberParserCase, testing::ValuesIn(kRadixCases), textRowName);

const ParseCase kTypeMarkCases[] = {
    value("12#", 12),
    value("1.5!", 1.5),
    value("1E5#", 100000),
    value("0%", 0),
    value("-32768%", -32768),
    failure("32768%", 13),
    value("2147483647&", 2147483647),
    value("-2147483648&", -2147483648.0),
    failure("2147483648&", 13),
    failure("1E2%", 13),
    failure(".%", 13),
    failure(" %", 13),
    failure("-%", 13),
    value("12 \r%", 12),
};

INSTANTIATE_TEST_SUITE_P(TypeMarks, NumberParserCase, testing::ValuesIn(kTypeMarkCases),
                         textRowName);

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The general path's result for a text, or its failure code.
struct GeneralResult {
  double value = 0;
  ErrorCode code = 0;
};

GeneralResult general(const std::string& text) {
  try {
    return {NumberParser::parseGeneral(text), 0};
  } catch (const Failure& f) {
    return {0, f.code()};
  }
}

// A text of the fixed-column forms: blanks, an optional sign, then digits
// (at most 18) and at most one full stop, now and then a blank among them or
// after them.
std::string plainText(std::mt19937& random) {
  std::string text(random() % 4, ' ');
  if (random() % 3 == 0) text += random() % 2 == 0 ? '-' : '+';
  const int places = static_cast<int>(random() % 19);
  const int point = static_cast<int>(random() % (places + 2)) - 1;  // -1: no point
  for (int k = 0; k < places; ++k) {
    if (k == point) text += '.';
    if (random() % 30 == 0) text += ' ';
    text += random() % 3 == 0 ? '0' : static_cast<char>('0' + random() % 10);
  }
  if (point == places) text += '.';
  if (random() % 10 == 0) text += ' ';
  return text;
}

// The texts with a plain decimal, told the long way: at most 16 characters
// of leading blanks, an optional sign, digits and at most one full stop.
bool hasAPlainDecimal(const std::string& text) {
  if (text.size() > 16) return false;
  std::size_t i = std::min(text.find_first_not_of(' '), text.size());
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const std::string rest = text.substr(i);
  return rest.find_first_not_of("0123456789.") == std::string::npos &&
         std::count(rest.begin(), rest.end(), '.') <= 1;
}

// The decimal of a plain text, or nothing.
std::optional<DigitString> plainDigits(const std::string& text) {
  PlainNumber plain;
  if (!plain.read(text)) return std::nullopt;
  return plain.decimal();
}

// The decimal read back as text: the sign, the digits and the exponent,
// e.g. "-12E-3".
std::string decimalText(const DigitString& d) {
  return std::string(1, d.sign) + std::string(d.view()) + "E" + std::to_string(d.exponent);
}

// A text has a decimal exactly when it is of the plain form. Then the
// decimal is the text's own number, its digits without zeros at either end,
// and its value is the general path's double for the text, bit for bit.
void expectThePlainDecimal(const std::string& text) {
  const std::optional<DigitString> decimal = plainDigits(text);
  ASSERT_EQ(decimal.has_value(), hasAPlainDecimal(text)) << '"' << text << '"';
  if (!decimal) return;
  ASSERT_TRUE(decimal->isZero() || decimal->digits[0] != '0') << text;
  ASSERT_TRUE(decimal->count == 1 || decimal->digits[decimal->count - 1] != '0') << text;
  const GeneralResult expected = general(text);
  ASSERT_EQ(expected.code, 0) << '"' << text << '"';
  ASSERT_TRUE(sameBits(NumberParser::valueOf(*decimal), expected.value)) << '"' << text << '"';
  ASSERT_TRUE(sameBits(NumberParser::parse(text), expected.value)) << '"' << text << '"';
  ASSERT_TRUE(sameBits(general(decimalText(*decimal)).value, expected.value)) << '"' << text << '"';
}

TEST(NumberParserPlainDigits, AgreeWithTheGeneralPathBitForBit) {
  const std::string kEdges[] = {"",
                                " ",
                                "-",
                                "+",
                                ".",
                                "-.",
                                "0",
                                "-0",
                                "000",
                                "0.000",
                                "-.0",
                                "1.",
                                ".5",
                                "99365.12345678",
                                ".81898725",
                                " .00012345",
                                "-.00000123",
                                "  99",
                                "    ",
                                "0006703",
                                "9999999",
                                "15.72125391",
                                "98123.45678901",
                                "0000000000000001",
                                "0.00000000000001",
                                "00000000000000.5",
                                "1234567890123456",
                                "9999999999999999",
                                ".999999999999999",
                                "               5"};
  for (const std::string& text : kEdges) {
    ASSERT_TRUE(plainDigits(text).has_value()) << '"' << text << '"';
    expectThePlainDecimal(text);
  }
  std::mt19937 random(640);
  for (int round = 0; round < 200000; ++round) expectThePlainDecimal(plainText(random));
  // Any bytes, of every length the classes take and one more.
  const std::string kBytes = " +-.0123456789eEdD%&!#\t\r\nxH";
  for (int round = 0; round < 200000; ++round) {
    std::string text(random() % 18, ' ');
    for (char& c : text) {
      c = random() % 4 == 0 ? static_cast<char>(random() % 256) : kBytes[random() % kBytes.size()];
    }
    expectThePlainDecimal(text);
  }
}

TEST(NumberParserPlainDigits, AreTheTextsOwnDigitsSignAndExponent) {
  struct Case {
    const char* text;
    const char* decimal;
  };
  const Case kCases[] = {
      {"98123.45678901", " 9812345678901E-8"},
      {" .00012345", " 12345E-8"},
      {"-.00000120", "-12E-7"},
      {" 51.6400", " 5164E-2"},
      {"  99", " 99E0"},
      {"12300", " 123E2"},
      {"-0.000", " 0E0"},
      {"+7.", " 7E0"},
  };
  for (const Case& c : kCases) EXPECT_EQ(decimalText(*plainDigits(c.text)), c.decimal) << c.text;
}

// Texts that have no plain decimal and are left to the general path.
TEST(NumberParserPlainDigits, LeaveEveryOtherFormToTheGeneralPath) {
  const std::string kOthers[] = {"1E5",
                                 "1.2.3",
                                 "1-2",
                                 "12%",
                                 "&H1F",
                                 "\t5",
                                 "5\r",
                                 "12345678901234567",
                                 "+-5",
                                 "- 5",
                                 "5 ",
                                 "1 2 3",
                                 "1 x",
                                 "5 %",
                                 "1D2",
                                 std::string(17, ' ') + "5",
                                 std::string(30, '0') + "5"};
  for (const std::string& text : kOthers) {
    EXPECT_FALSE(plainDigits(text).has_value()) << '"' << text << '"';
  }
}

// The one-character texts of the checksum logic: every byte.
TEST(NumberParserSingleCharacter, DigitValueFailureOrZero) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    if (byte == '%') {
      EXPECT_THROW(NumberParser::parse(text), Failure);
      continue;
    }
    const double expected = byte >= '0' && byte <= '9' ? byte - '0' : 0;
    EXPECT_EQ(NumberParser::parse(text), expected) << byte;
    // The same character through the full path, behind a leading blank.
    EXPECT_EQ(NumberParser::parse(" " + text), expected) << byte;
  }
}

// Blanks are skipped between digits, so a text reads the same with a blank
// after each digit: runs of digits of every length, before and after the full
// stop, past the 18 significant digits, behind leading zeros, are read alike
// whether whole runs are taken at once or the digits one by one.
TEST(NumberParserDigitRuns, ReadAsTheSameDigitsOneByOne) {
  std::mt19937 random(2026);
  const char* const kDigits = "0123456789";
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int zeros = static_cast<int>(random() % 4);
    const int before = static_cast<int>(random() % 22);
    const int after = static_cast<int>(random() % 22);
    text.append(static_cast<size_t>(zeros), '0');
    for (int k = 0; k < before; ++k) text += kDigits[random() % 10];
    if (after > 0 || random() % 2 == 0) text += '.';
    for (int k = 0; k < after; ++k) text += kDigits[random() % 10];
    if (random() % 3 == 0) text += "E" + std::to_string(static_cast<int>(random() % 40) - 20);
    std::string spaced;
    for (char c : text) {
      spaced += c;
      if (c >= '0' && c <= '9') spaced += ' ';
    }
    const double runs = NumberParser::parse(text);
    const double oneByOne = NumberParser::parse(spaced);
    ASSERT_EQ(std::memcmp(&runs, &oneByOne, sizeof runs), 0) << text;
  }
}

}  // namespace
}  // namespace t2a
