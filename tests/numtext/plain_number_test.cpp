#include "numtext/plain_number.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "numtext/digits.h"
#include "numtext/field_template.h"

namespace t2a {
namespace {

// Templates around the edges of the fast field: up to 12 places before the
// point, up to 14 shown, without a point and with an empty decimal part.
const char* const kTemplates[] = {
    "#####.########", "#####.####",      "####.#######",  "#####",           "#.##",           "##",
    "###.",           "############.##", "#############", "#.#############", "##.############"};

// What the field writes for the text's decimal over 10^places.
std::string generalField(const FieldTemplate& form, const PlainNumber& plain, int places) {
  DigitString decimal = plain.decimal();
  if (!decimal.isZero()) decimal.exponent = static_cast<std::int16_t>(decimal.exponent - places);
  char text[FieldTemplate::kLongestText];
  return std::string(text, form.render(decimal, 'D', text));
}

// The field written from the text's bytes, or "(none)" when it is declined.
std::string fastField(const FieldTemplate& form, const PlainNumber& plain, int places) {
  char text[FieldTemplate::kLongestText];
  char* end = plain.writeField(form, places, text);
  return end != nullptr ? std::string(text, end) : "(none)";
}

// A plain text: blanks, a sign now and then, up to 16 characters of digits
// with a full stop or none; leading and trailing zeros are frequent.
std::string plainText(std::mt19937& random) {
  std::string text(random() % 4, ' ');
  if (random() % 4 == 0) text += random() % 2 == 0 ? '-' : '+';
  const int room = 16 - static_cast<int>(text.size());
  const int places = static_cast<int>(random() % static_cast<unsigned>(room + 1));
  const int point = static_cast<int>(random() % static_cast<unsigned>(places + 1)) - 1;
  for (int k = 0; k < places; ++k) {
    if (k == point) {
      text += '.';
    } else {
      text += random() % 3 == 0 ? '0' : static_cast<char>('0' + random() % 10);
    }
  }
  return text;
}

void expectTheGeneralField(const std::string& text, int places) {
  PlainNumber plain;
  ASSERT_TRUE(plain.read(text)) << '"' << text << '"';
  for (const char* templateText : kTemplates) {
    const FieldTemplate form = FieldTemplate::parse(templateText);
    const std::string fast = fastField(form, plain, places);
    if (fast != "(none)") {
      ASSERT_EQ(fast, generalField(form, plain, places))
          << '"' << text << "\" over 10^" << places << " in " << templateText;
    }
  }
}

// Whenever the bytes of a text are moved into a field, the field is the one
// the general path writes for its decimal.
TEST(PlainNumber, ItsFieldIsTheGeneralFieldOfItsDecimal) {
  const char* const kEdges[] = {"",
                                " ",
                                "-",
                                ".",
                                "-0.000",
                                "0",
                                "00051.50",
                                "-0.5",
                                "+12",
                                "12.",
                                "  .5",
                                "9999.9999",
                                "123456789012",
                                "1234567890123",
                                "0.00000000000001",
                                "99999.99999999"};
  for (const char* text : kEdges) expectTheGeneralField(text, 0);
  std::mt19937 random(1610);
  for (int round = 0; round < 200000; ++round) expectTheGeneralField(plainText(random), 0);
  // A text of digits only over 10^n, n its length: the eccentricity's form.
  for (int round = 0; round < 20000; ++round) {
    std::string digits(1 + random() % 9, '0');
    for (char& c : digits) c = random() % 2 == 0 ? '0' : static_cast<char>('0' + random() % 10);
    expectTheGeneralField(digits, static_cast<int>(digits.size()));
  }
}

// The usual field texts of an element set are moved at once; texts whose
// digits would not keep their places are left to the general path.
TEST(PlainNumber, WritesUsualFieldsAtOnceAndDeclinesTheRest) {
  struct Case {
    const char* text;
    int places;
    const char* templateText;
    const char* field;  // "(none)": declined
  };
  const Case kCases[] = {
      {"26365.12345678", 0, "#####.########", "26365.12345678"},
      {" 51.6416", 0, "#####.####", "   51.6416"},
      {"  0.0416", 0, "#####.####", "    0.0416"},
      {"0001234", 7, "####.#######", "   0.0001234"},
      {"0000000", 7, "####.#######", "   0.0000000"},
      {"15.7212539", 0, "#####.########", "   15.72125390"},
      {"56353", 0, "#####", "56353"},
      {"00012", 0, "#####", "   12"},
      {"   -1.5", 0, "##.#", "-1.5"},
      {"1.00005", 0, "#####.####", "(none)"},          // a digit dropped
      {"123456", 0, "#####", "(none)"},                // too wide
      {"-1.5", 0, "#.#", "(none)"},                    // no room for the sign
      {" 001234", 7, "####.#######", "(none)"},        // not digits only
      {"0001234", 6, "####.#######", "(none)"},        // not all decimals
      {"1234567.5", 0, "#######.########", "(none)"},  // 15 places shown
  };
  for (const Case& c : kCases) {
    PlainNumber plain;
    ASSERT_TRUE(plain.read(c.text)) << c.text;
    EXPECT_EQ(fastField(FieldTemplate::parse(c.templateText), plain, c.places), c.field) << c.text;
  }
}

}  // namespace
}  // namespace t2a
