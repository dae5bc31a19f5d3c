// Template fields: parsing the five templates, fitting and overflowing
// fields, and the type errors.
#include "numtext/field_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/support/row_names.h"
#include "numtext/digits.h"

namespace t2a {
namespace {

// Passes when the action throws a Failure whose code is the given one. An exception of another
// type is not caught here and goes on to the test runner. Both checks record a fault without
// ending the test, so a caller's loop goes on to its next text.
void expectFailure(const std::function<void()>& action, ErrorCode code) {
  try {
    action();
    ADD_FAILURE() << "no failure raised";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), code);
  }
}

// ---------------------------------------------------------------- parsing

struct ParseCase {
  // The two widths and the point flag are compared for number fields only; in the row for "&" they
  // are placeholders.
  const char* text;
  bool isString;
  int before;
  bool hasPoint;
  int decimals;
};

// googletest finds this overload through the namespace of ParseCase and uses it to show a failing
// row as its template text.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

// A row's name: the field it reads ("Before5Decimals8", "String").
std::string fieldRowName(const testing::TestParamInfo<ParseCase>& info) {
  const ParseCase& c = info.param;
  // googletest needs a different name for each row of a suite, so this fixed name leaves room for
  // one string row in the table.
  if (c.isString) return "String";
  std::string name = "Before" + std::to_string(c.before);
  // The part is added for the point, not for the count of decimals: "#####" gives Before5, while a
  // template "#####." would give Before5Decimals0.
  if (c.hasPoint) name += "Decimals" + std::to_string(c.decimals);
  return name;
}

class FieldTemplateParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(FieldTemplateParseTest, ReadsTheField) {
  const ParseCase& c = GetParam();
  const FieldTemplate field = FieldTemplate::parse(c.text);
  EXPECT_EQ(field.isString(), c.isString);
  if (c.isString) return;
  EXPECT_EQ(field.before(), c.before);
  EXPECT_EQ(field.hasPoint(), c.hasPoint);
  EXPECT_EQ(field.decimals(), c.decimals);
}

const ParseCase kParseCases[] = {
    {"#####.########", false, 5, true, 8},
    {"#####.####", false, 5, true, 4},
    {"####.#######", false, 4, true, 7},
    {"#####", false, 5, false, 0},
    {"&", true, 0, false, 0},
    {"########################", false, 24, false, 0},  // 24 characters: the longest
    {"####.###################", false, 4, true, 19},
};

INSTANTIATE_TEST_SUITE_P(Table, FieldTemplateParseTest, testing::ValuesIn(kParseCases),
                         fieldRowName);

TEST(FieldTemplateErrors, NoFieldOrTooLongRaisesFive) {
  // The first three have no # to start a field. The last two are one character over the limit of
  // 24: 25 places without a point, and 5 + 1 + 19 with one.
  for (const char* text :
       {"", "x", ".##", "#########################", "#####.###################"}) {
    // expectFailure does not know the text, so the trace adds it to the message.
    SCOPED_TRACE(text);
    expectFailure([&] { FieldTemplate::parse(text); }, errc::kIllegalFunctionCall);
  }
}

TEST(FieldTemplateErrors, ANumberForTheStringFieldRaisesThirteen) {
  const FieldTemplate string = FieldTemplate::parse("&");
  char text[FieldTemplate::kLongestText];
  // The digit string and the 32-bit integer go through separate overloads of render, so the type
  // error is checked on both.
  expectFailure([&] { string.render(significantDigits(1.5), 'D', text); }, errc::kTypeMismatch);
  expectFailure([&] { string.render(std::int32_t{1}, text); }, errc::kTypeMismatch);
}

// -------------------------------------------------------------- rendering

struct Item {
  // renderRowName uses these values as indexes into kKinds, so the two orders must stay the same.
  enum class Kind { kInteger, kLong, kSingle, kDouble } kind;
  // Set for every kind, as the row name is made from it. For a single it is the widened value and
  // does not supply the digits.
  double number;
  float single = 0;

  // The field of the item: a double's and an integer's as the block writer
  // makes them (from the double's sixteen digits), a single's from its
  // digits with the letter E.
  std::string renderWith(const FieldTemplate& field) const {
    char text[FieldTemplate::kLongestText];
    switch (kind) {
      case Kind::kInteger:
      case Kind::kLong:
        // The cast is exact, since integer() and longValue() take whole numbers of at most 32
        // bits, which a double holds without loss. render returns the end of what it wrote, so the
        // string is built from two pointers and the buffer needs no terminator.
        return std::string(text, field.render(static_cast<std::int32_t>(number), text));
      case Kind::kSingle:
        return std::string(text, field.render(significantDigits(single), 'E', text));
      case Kind::kDouble:
        return std::string(text, field.render(significantDigits(number), 'D', text));
    }
    // The four kinds all return inside the switch; this covers a value outside the enumeration.
    return {};
  }
};

Item integer(std::int16_t v) { return {Item::Kind::kInteger, static_cast<double>(v)}; }
Item longValue(std::int32_t v) { return {Item::Kind::kLong, static_cast<double>(v)}; }
Item single(float v) { return {Item::Kind::kSingle, static_cast<double>(v), v}; }
Item dbl(double v) { return {Item::Kind::kDouble, v}; }

struct RenderCase {
  const char* templateText;
  Item item;
  const char* text;
};

void PrintTo(const RenderCase& c, std::ostream* os) {
  *os << "\"" << c.templateText << "\" -> \"" << c.text << "\"";
}

// A row's name: the template's widths, the item's kind and its value
// ("Field5_4_Double_12_5").
std::string renderRowName(const testing::TestParamInfo<RenderCase>& info) {
  static constexpr const char* kKinds[] = {"Integer", "Long", "Single", "Double"};
  const std::string_view text = info.param.templateText;
  // Without a point, find gives npos and min turns it into the template's length. For "#####.####"
  // the point is at 5 and 10 - 5 - 1 = 4 decimals follow, giving Field5_4; "#####" gives Field5.
  const std::size_t point = std::min(text.find('.'), text.size());
  std::string name = "Field" + std::to_string(point);
  if (point < text.size()) name += "_" + std::to_string(text.size() - point - 1);
  const Item& item = info.param.item;
  return name + "_" + kKinds[static_cast<int>(item.kind)] + "_" + test::rowName(item.number);
}

class FieldTemplateRenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(FieldTemplateRenderTest, RendersTheField) {
  const RenderCase& c = GetParam();
  EXPECT_EQ(c.item.renderWith(FieldTemplate::parse(c.templateText)), c.text);
}

const RenderCase kRenderCases[] = {
    {"#####.####", dbl(12.5), "   12.5000"},
    {"#####.####", dbl(359.9999), "  359.9999"},
    {"#####.####", dbl(0), "    0.0000"},
    {"#####.####", dbl(-0.0), "    0.0000"},
    {"#####.####", dbl(0.5), "    0.5000"},
    {"#####.####", dbl(-12.5), "  -12.5000"},
    {"#####.####", dbl(-0.5), "   -0.5000"},
    {"#####.####", dbl(0.03125), "    0.0313"},
    {"#####.####", dbl(12.34565), "   12.3457"},
    {"#####.####", dbl(0.99996), "    1.0000"},
    {"#####.####", dbl(0.00004), "    0.0000"},
    {"#####.####", dbl(0.00006), "    0.0001"},
    {"#####.####", dbl(-0.00004), "   -0.0000"},
    {"#####.####", dbl(-1e-300), "   -0.0000"},
    {"#####.####", dbl(12345.5), "12345.5000"},
    {"#####.####", dbl(-9999.5), "-9999.5000"},
    {"#####.####", dbl(-12345.5), "%-12345.5000"},
    {"#####.####", dbl(99999.99995), "%100000.0000"},
    {"#####.####", dbl(123456), "%123456.0000"},
    {"#####.####", dbl(123456789), "%123456789.0000"},  // too narrow by 4
    {"#####.####", dbl(1e12), "% 1000.0000D+09"},
    {"#####.####", dbl(-1e12), "%-1000.0000D+09"},
    {"#####.####", dbl(1234567890.12345), "% 1234.5679D+06"},
    {"#####.####", dbl(1e300), "% 1000.0000D+%7"},  // exponent 297
    {"#####.####", single(1e12f), "% 1000.0000E+09"},
    {"#####.####", single(12.5f), "   12.5000"},
    {"#####.####", single(0.1f), "    0.1000"},
    {"#####.########", dbl(99365.12345678), "99365.12345678"},
    {"#####.########", dbl(15.12345678), "   15.12345678"},
    {"#####.########", dbl(0), "    0.00000000"},
    {"#####.########", single(0.3f), "    0.30000001"},  // not cut to seven digits
    {"####.#######", dbl(0.6035786), "   0.6035786"},
    {"####.#######", dbl(0.99999996), "   1.0000000"},
    {"####.#######", dbl(0.00006703), "   0.0000670"},
    {"#####", dbl(12345), "12345"},
    {"#####", dbl(2.5), "    3"},
    {"#####", dbl(-2.5), "   -3"},
    {"#####", dbl(0.5), "    1"},
    {"#####", dbl(0.4), "    0"},
    {"#####", dbl(-0.4), "   -0"},
    {"#####", dbl(123456), "%123456"},
    {"#####", dbl(1e20), "% 1000D+17"},
    {"#####", integer(0), "    0"},
    {"#####", integer(327), "  327"},
    {"#####", integer(32767), "32767"},
    {"#####", integer(-5), "   -5"},
    {"#####", integer(-32768), "%-32768"},
    {"#####", integer(320), "  320"},
    {"#####.####", integer(-7), "   -7.0000"},
    {"#####", longValue(1234567), "%1234567"},
    {"#####", longValue(1234567890), "% 1235E+06"},
    {"#####", longValue(-2147483647 - 1), "%-2147E+06"},
};

INSTANTIATE_TEST_SUITE_P(Table, FieldTemplateRenderTest, testing::ValuesIn(kRenderCases),
                         renderRowName);

}  // namespace
}  // namespace t2a

namespace t2a {
namespace {

// A rendering writes into a buffer of kLongestText characters: no field of
// the longest templates, fitting or not, in either form, is longer, and the
// longest reach it; nothing past the buffer is touched.
TEST(FieldTemplateLongestText, NoRenderingIsLonger) {
  std::size_t longest = 0;
  // The point is absent, last, in the middle or right after the first place, so the total length
  // stays the same while the split between places and decimals changes.
  for (const char* text : {"########################", "#######################.",
                           "###########.############", "#.######################"}) {
    const FieldTemplate field = FieldTemplate::parse(text);
    // The values from 1e22 to 1e28 cross the limits of a field of 24 places: 1e22 has 23 digits
    // and fits, 1e27 has 28, four too many, and 1e28 has 29, five too many. The larger ones bring
    // exponents of two and three digits.
    for (double magnitude : {0.0, 0.5, 1e3, 9.5e10, 1e22, 9.99999e23, 1e24, 1e25, 1e26, 1e27, 1e28,
                             1.5e99, 1e100, 1e300, 1.7976931348623157e308}) {
      for (double value : {magnitude, -magnitude}) {
        std::array<char, FieldTemplate::kLongestText + 8> room;
        // The filler is a character that does not occur in a field, so a write into the eight
        // bytes behind the buffer shows up as a changed byte.
        room.fill('\x7f');
        const char* end = field.render(significantDigits(value), 'D', room.data());
        const auto size = static_cast<std::size_t>(end - room.data());
        EXPECT_LE(size, FieldTemplate::kLongestText) << text << " " << value;
        EXPECT_EQ(std::string_view(room.data() + FieldTemplate::kLongestText, 8),
                  std::string(8, '\x7f'))
            << text << " " << value;
        longest = std::max(longest, size);
      }
    }
  }
  // The upper bound alone would also hold for a constant that is too large; this makes it exact,
  // so a change to the longest form must change kLongestText too.
  EXPECT_EQ(longest, FieldTemplate::kLongestText);
}

}  // namespace
}  // namespace t2a

namespace t2a {
namespace {

// A digit string as the conversions give it: the first digit not 0 (the
// last one mostly not 0, as the digits of an integer may end in zeros), or
// zero.
DigitString randomDigits(std::mt19937_64& random) {
  DigitString d;
  d.sign = random() % 2 ? '-' : ' ';
  if (random() % 16 == 0) {  // zero, its digit at any place
    d.sign = ' ';
    // The cast comes before the subtraction to keep it signed, as random() gives an unsigned
    // number. The exponent runs from -4 to 4, and the other members keep their defaults, which
    // stand for zero.
    d.exponent = static_cast<std::int16_t>(static_cast<int>(random() % 9) - 4);
    return d;
  }
  d.count = 1 + static_cast<int>(random() % 16);
  for (int i = 0; i < d.count; ++i)
    d.digits[static_cast<size_t>(i)] = static_cast<char>('0' + random() % 10);
  // Runs of nines make rounding carry from digit to digit, which can add a place before the point,
  // as when 9999.9 becomes 10000.
  if (random() % 4 == 0) std::fill_n(d.digits.begin(), d.count, '9');
  // This has to follow both fills, as either could leave a digit here that breaks the rule of a
  // nonzero first digit or makes it a 9 each time.
  d.digits[0] = static_cast<char>('1' + random() % 9);
  if (random() % 4 != 0) {
    d.digits[static_cast<size_t>(d.count - 1)] = static_cast<char>('1' + random() % 9);
  }
  for (int i = d.count; i < 16; ++i)
    d.digits[static_cast<size_t>(i)] = static_cast<char>('a' + i);  // not read
  // The exponent belongs to the last digit, so taking off the count makes the size of the number
  // independent of how many digits it has. With 3 digits and a draw of 30 the exponent is 30 - 22
  // - 3 = 5, which puts 3 + 5 = 8 digits before the point. That sum runs from -22 to 21.
  d.exponent = static_cast<std::int16_t>(static_cast<int>(random() % 44) - 22 - d.count);
  return d;
}

// Every field is written within the room, whatever its width and value:
// values that fit, need rounding or do not fit at all.
TEST(FieldTemplateRoom, HoldsEveryField) {
  // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
  std::mt19937_64 random(20261231);
  for (int round = 0; round < 200000; ++round) {
    const int before = 1 + static_cast<int>(random() % 14);
    const int decimals = static_cast<int>(random() % 18) - 1;  // -1: no point
    std::string text(static_cast<size_t>(before), '#');
    // With decimals at 0 the template ends in a bare point, which differs from -1, where there is
    // none.
    if (decimals >= 0) text += "." + std::string(static_cast<size_t>(decimals), '#');
    // The draws can reach 14 + 1 + 16 = 31 characters, which parse would refuse. Such rounds are
    // passed over, so fewer than 200000 fields are rendered.
    if (text.size() > FieldTemplate::kLongestField) continue;
    const FieldTemplate field = FieldTemplate::parse(text);
    const DigitString d = randomDigits(random);
    std::array<char, FieldTemplate::kLongestText + 8> room;
    room.fill('\x7f');
    const char* end = field.render(d, 'E', room.data());
    // An assertion that ends the test is used here, so one fault is not reported again for
    // thousands of rounds.
    ASSERT_LE(end, room.data() + FieldTemplate::kLongestText) << text;
    ASSERT_EQ(std::string_view(room.data() + FieldTemplate::kLongestText, 8),
              std::string(8, '\x7f'))
        << text << " " << d.sign << d.view() << "E" << d.exponent;
  }
}

}  // namespace
}  // namespace t2a

namespace t2a {
namespace {

// An integer's field written from its digits at once is the field of its
// digit string, byte for byte.
TEST(FieldTemplateInteger, IsTheFieldOfItsDigitString) {
  std::mt19937_64 random(5);
  // INT32_MIN needs 11 characters with its sign, so the fields of 12 and 13 places hold it while
  // the shorter ones overflow. The last two templates add decimals to a whole number.
  for (const char* text : {"#####", "#", "############", "#############", "##.#", "#####.####"}) {
    const FieldTemplate field = FieldTemplate::parse(text);
    for (int round = 0; round < 20000; ++round) {
      const int digits = static_cast<int>(random() % 11);
      // The bound grows from 2 to 2^31 in steps of three bits, close to one decimal digit, so
      // short and long numbers come up about equally often. The largest result is 2147483647,
      // which fits the type and can be negated.
      auto value = static_cast<std::int32_t>(random() % (std::uint64_t{1} << (3 * digits + 1)));
      if (round % 4 == 0) value = -value;
      // Set after the negation, because INT32_MIN has no positive counterpart in 32 bits and the
      // draw above cannot produce it.
      if (round == 0) value = INT32_MIN;
      std::array<char, FieldTemplate::kLongestText> fast;
      std::array<char, FieldTemplate::kLongestText> general;
      const char* fastEnd = field.render(value, fast.data());
      // The integer overload takes no letter and writes E in its exponent form, so the general
      // path must be given E for the bytes to agree.
      const char* generalEnd = field.render(integerDigits(value), 'E', general.data());
      ASSERT_EQ(std::string_view(fast.data(), fastEnd),
                std::string_view(general.data(), generalEnd))
          << text << " " << value;
    }
  }
}

}  // namespace
}  // namespace t2a
