#include "numtext/field_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "numtext/arithmetic.h"
#include "numtext/digits.h"
#include "numtext/field_template.h"
#include "numtext/number_text.h"

namespace t2a {
namespace {

// The number of a field text, divided by ten `places` times.
FieldNumber numberOf(const std::string& text, int places = 0) {
  FieldNumber number;
  number.read(text);
  number.divideByTen(places);
  return number;
}

// The four templates of a block.
const char* const kTemplates[] = {"#####.########", "#####.####", "####.#######", "#####"};

// What `form` writes for digits.
std::string shown(const FieldTemplate& form, const DigitString& digits) {
  char text[FieldTemplate::kLongestText];
  return std::string(text, form.render(digits, 'D', text));
}

void expectShownAlike(const FieldNumber& number, const std::string& text) {
  for (const char* templateText : kTemplates) {
    const FieldTemplate form = FieldTemplate::parse(templateText);
    const std::string fromValue = shown(form, significantDigits(number.value()));
    char field[FieldTemplate::kLongestText];
    ASSERT_EQ(std::string(field, number.render(form, field)), fromValue)
        << '"' << text << "\" in " << templateText;
  }
}

// A field text: blanks, a sign now and then, digits with a full stop or
// none, a blank among them now and then; runs of 9s and 0s and fives, which
// sit at the edges of roundings, are frequent.
std::string fieldText(std::mt19937& random) {
  const int width = 1 + static_cast<int>(random() % 14);
  std::string text(random() % 3, ' ');
  if (random() % 4 == 0) text += random() % 2 == 0 ? '-' : '+';
  const int point = static_cast<int>(random() % (width + 1)) - 1;
  const char* const kDigits[] = {"0123456789", "9", "0", "5", "49"};
  const char* digits = kDigits[random() % 5];
  for (int k = 0; k < width; ++k) {
    if (k == point) text += '.';
    if (random() % 3 == 0) digits = kDigits[random() % 5];
    text += digits[random() % std::char_traits<char>::length(digits)];
    if (random() % 40 == 0) text += ' ';
  }
  return text;
}

// A field text moved into a field from its bytes gives exactly the field of
// the sixteen-digit conversion of the parsed value.
TEST(FieldNumber, ItsFieldIsTheFieldOfItsValue) {
  const std::string kEdges[] = {"99999.99999999",
                                "00000.00000001",
                                "0.5",
                                ".00005",
                                "100.0000",
                                "1.0000000",
                                ".1",
                                "9.99999999",
                                "1",
                                "-0.0000",
                                "-1.5",
                                "  5000",
                                "12345.6789012",
                                "99.99995",
                                "0.99999995",
                                "123456789012.5",
                                "12345678901234",
                                "9999999999999.5",
                                "-.9999999"};
  for (const std::string& text : kEdges) expectShownAlike(numberOf(text), text);
  std::mt19937 random(700);
  for (int round = 0; round < 100000; ++round) {
    const std::string text = fieldText(random);
    expectShownAlike(numberOf(text), text);
  }
}

// The same for the eccentricity, its digits divided by ten once per
// character: seven roundings away from its decimal.
TEST(FieldNumber, TheEccentricitysFieldIsTheFieldOfItsValue) {
  std::mt19937 random(670);
  for (int round = 0; round < 100000; ++round) {
    const std::string digits = round % 3 == 0 ? "0123456789" : round % 3 == 1 ? "09" : "05";
    std::string text(7, '0');
    for (char& c : text) c = digits[random() % digits.size()];
    expectShownAlike(numberOf(text, 7), text);
  }
  for (const char* text : {"9999999", "0000001", "5000000", "0000005", "1000000", "0999999"}) {
    expectShownAlike(numberOf(text, 7), text);
  }
}

// The number texts of a single and of a double written from the digits the
// field number gives are those of its value.
TEST(FieldNumber, ItsSingleAndPrintedTextsAreThoseOfItsValue) {
  std::mt19937 random(780);
  const std::string kEdges[] = {" .00012345", " .10000000", " .00000001",       "-.79999999",
                                " .80000001", "1000000",    "8388608",          "7999999",
                                "  99",       "    ",       "1234567890123456", "-0012",
                                "12.",        "12.000",     "999999999999999",  "9999999999999999",
                                "-.0",        "+700",       " .00016717",       "-.00002182",
                                " .00000001", " .70000001", "-.1234567",        ".0000000000000123",
                                " .10000000", "+.20000000"};
  auto check = [](const std::string& text) {
    const FieldNumber number = numberOf(text);
    char fast[NumberText::kLongestText];
    char general[NumberText::kLongestText];
    if (const std::optional<DigitString> single = number.decimalOfSingle()) {
      const std::string fromDecimal(fast, NumberText::writeSingleDigits(*single, fast));
      const float rate = storeSingle(number.value());
      const std::string fromSingle(general, NumberText::write(rate, general));
      ASSERT_EQ(fromDecimal, fromSingle) << '"' << text << '"';
    }
    const std::string single(fast, number.writeSingle(fast));
    ASSERT_EQ(single, std::string(general, NumberText::write(storeSingle(number.value()), general)))
        << '"' << text << '"';
    char* generalEnd =
        NumberText::writePrintedDoubleDigits(significantDigits(number.value()), general);
    ASSERT_EQ(std::string(fast, number.writePrinted(fast)), std::string(general, generalEnd))
        << '"' << text << '"';
  };
  for (const std::string& text : kEdges) check(text);
  for (int round = 0; round < 100000; ++round) check(fieldText(random));
}

// Decimals from 8 x 10^6 on in their first seven digits, where the single's
// own spacing decides: wherever the decimal is taken for the single, it
// gives the single's text, and it is taken for most of them.
TEST(FieldNumber, SingleTextsFromEightMillionOnComeFromTheDecimalWhereTheyMay) {
  int fromDecimal = 0;
  int tried = 0;
  for (std::uint32_t x = 8000000; x < 10000000; x += 997) {
    const std::string digits = std::to_string(x);
    for (int point = 0; point <= 7; ++point) {
      for (const char* before : {"", "0.00000", "-.000"}) {
        std::string text = std::string(before) + digits;
        if (point < 7 && std::string(before).empty())
          text.insert(static_cast<std::size_t>(point), ".");
        const FieldNumber number = numberOf(text);
        const std::optional<DigitString> single = number.decimalOfSingle();
        ++tried;
        if (!single) continue;
        ++fromDecimal;
        char fast[NumberText::kLongestText];
        char general[NumberText::kLongestText];
        ASSERT_EQ(std::string(fast, NumberText::writeSingleDigits(*single, fast)),
                  std::string(general, NumberText::write(storeSingle(number.value()), general)))
            << '"' << text << '"';
      }
    }
  }
  EXPECT_GT(fromDecimal, tried / 2);
}

// Every decay field " .dddddddd" whose first digit is 8 or 9, with at most
// seven significant digits and its last one not 0 (as the repair leaves
// it): wherever the decimal is taken for the single it is the single's. The
// fields reach the guard's edge: past a power of two the single's spacing
// is more than a unit of the seventh digit, and some singles there do not
// give their decimal back.
TEST(FieldNumber, EveryDecayFieldFromEightOnTakesTheDecimalOnlyWhereItIsTheSingles) {
  int refusedRightly = 0;
  for (int first = 2; first <= 8; ++first) {
    const int count = 9 - first;
    const std::uint32_t from = 8 * static_cast<std::uint32_t>(std::pow(10, count - 1));
    const std::uint32_t to = 10 * from / 8;
    const std::string zeros(static_cast<std::size_t>(first - 1), '0');
    for (std::uint32_t x = from; x < to; ++x) {
      if (x % 10 == 0) continue;
      const FieldNumber number = numberOf(" ." + zeros + std::to_string(x));
      const DigitString single = roundDigits(significantDigits(storeSingle(number.value())), 7);
      const DigitString exact = roundDigits(significantDigits(number.value()), 7);
      const bool givesBack = single.view() == exact.view() && single.exponent == exact.exponent;
      if (const std::optional<DigitString> taken = number.decimalOfSingle()) {
        ASSERT_TRUE(givesBack) << '"' << x << "\" at " << first;
        ASSERT_EQ(taken->view(), exact.view());
      } else if (!givesBack) {
        ++refusedRightly;
      }
    }
  }
  EXPECT_GT(refusedRightly, 0);
}

}  // namespace
}  // namespace t2a
