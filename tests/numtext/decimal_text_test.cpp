// Decimal texts rounded as texts: half up away from zero, or cut, with the
// carries that run through every digit, and the texts that are no numbers.
#include "numtext/decimal_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/support/row_names.h"

namespace t2a {
namespace {

// The fixed text as "-12.3456", or "none".
std::string shown(const std::optional<FixedText>& fixed) {
  if (!fixed) return "none";
  // The point is written even when the fraction is empty, which is why rows with 0 places expect
  // "7." and not "7".
  return (fixed->negative ? "-" : "") + fixed->whole + "." + fixed->fraction;
}

// One text taken to a number of decimal places, with the result as shown() writes it.
struct PlacesCase {
  // Becomes part of the test's name through RowNameOf, so each row needs a name of its own.
  const char* name;
  const char* text;
  int places;
  Rounding rounding;
  // "none" stands for a number that parses but has too many whole digits for toPlaces to give a
  // result.
  const char* expected;
};

// Half up looks only at the first dropped digit: 9.99999995 to 7 places drops a 5, so 1 is added
// to the last 9 and the carry runs on until the whole part grows to 10. The sign is settled after
// rounding, so -0.00004 to 4 places is 0.0000 without a minus. The limit is 40 whole digits: 1e39
// just fits, 1e40 does not.
constexpr PlacesCase kPlacesCases[] = {
    {"plain_already_exact", "15.49196792", 8, Rounding::kHalfUp, "15.49196792"},
    {"trailing_zeros_added", "154.097", 4, Rounding::kHalfUp, "154.0970"},
    {"leading_point", ".00048259", 7, Rounding::kCut, "0.0004825"},
    {"cut_never_rounds_up", "0.00048259999", 7, Rounding::kCut, "0.0004825"},
    {"cut_pads_with_zeros", "0.000583", 7, Rounding::kCut, "0.0005830"},
    {"half_rounds_up", "0.000000005", 8, Rounding::kHalfUp, "0.00000001"},
    {"below_half_rounds_down", "0.0000000049999", 8, Rounding::kHalfUp, "0.00000000"},
    {"negative_half_away_from_zero", "-0.000000005", 8, Rounding::kHalfUp, "-0.00000001"},
    {"carry_through_every_digit", "9.99999995", 7, Rounding::kHalfUp, "10.0000000"},
    {"carry_into_whole_part", "359.99995", 4, Rounding::kHalfUp, "360.0000"},
    {"negative_exponent", "-.22483E-4", 8, Rounding::kHalfUp, "-0.00002248"},
    {"lower_case_exponent", "8.422e-5", 8, Rounding::kHalfUp, "0.00008422"},
    {"positive_exponent", "1.5E+2", 4, Rounding::kHalfUp, "150.0000"},
    {"zero", "0", 8, Rounding::kHalfUp, "0.00000000"},
    {"negative_zero_loses_sign", "-0.0", 4, Rounding::kHalfUp, "0.0000"},
    {"negative_rounded_to_zero_loses_sign", "-0.00004", 4, Rounding::kHalfUp, "0.0000"},
    {"first_dropped_digit_far_below", "1e-30", 8, Rounding::kHalfUp, "0.00000000"},
    {"integer_with_point", "7.", 0, Rounding::kHalfUp, "7."},
    {"huge_exponent_too_large", "1e999999999999", 4, Rounding::kHalfUp, "none"},
    {"forty_digits_fit", "1e39", 0, Rounding::kCut, "1000000000000000000000000000000000000000."},
    {"forty_one_digits_too_large", "1e40", 0, Rounding::kCut, "none"},
};

class Places : public testing::TestWithParam<PlacesCase> {};

TEST_P(Places, RoundOrCutAsTexts) {
  const PlacesCase& c = GetParam();
  const auto number = DecimalText::parse(c.text);
  // Rows expecting "none" must parse as well, even the one with the huge exponent; the refusal has
  // to come from toPlaces.
  ASSERT_TRUE(number) << c.text;
  EXPECT_EQ(shown(toPlaces(*number, c.places, c.rounding)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Places, testing::ValuesIn(kPlacesCases),
                         test::RowNameOf<&PlacesCase::name>());

struct NotNumberCase {
  const char* name;
  const char* text;
};

// Parsing takes the whole text or nothing: blanks are not trimmed, at least one digit is required,
// and an "e" needs digits on both sides. A point with digits on only one side is still a number,
// as "7." and ".00048259" in the table above show.
constexpr NotNumberCase kNotNumbers[] = {
    {"empty", ""},
    {"sign_only", "-"},
    {"point_only", "."},
    {"blank_inside", "1 5"},
    {"outer_blank", " 15"},
    {"two_points", "1.2.3"},
    {"exponent_no_digit", "1e"},
    {"exponent_sign_only", "1e+"},
    {"exponent_alone", "e5"},
    {"letters", "NaN"},
    {"hex", "0x1A"},
    {"two_signs", "+-1"},
};

class NotNumbers : public testing::TestWithParam<NotNumberCase> {};

TEST_P(NotNumbers, AreRefused) { EXPECT_FALSE(DecimalText::parse(GetParam().text)); }

INSTANTIATE_TEST_SUITE_P(Cases, NotNumbers, testing::ValuesIn(kNotNumbers),
                         test::RowNameOf<&NotNumberCase::name>());

// The digits are kept without outer zeros, so equal values read alike.
TEST(DecimalText, EqualValuesHaveOneForm) {
  const auto a = DecimalText::parse("0015.4900");
  const auto b = DecimalText::parse("1549e-2");
  // Both must hold a value before they are dereferenced below.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->digits, "1549");
  EXPECT_EQ(a->digits, b->digits);
  EXPECT_EQ(a->exponent, b->exponent);
  EXPECT_TRUE(DecimalText::parse("-000.000")->isZero());
  // Zero loses its sign already in parsing, before any rounding.
  EXPECT_FALSE(DecimalText::parse("-000.000")->negative);
}

}  // namespace
}  // namespace t2a

namespace t2a {
namespace {

// The fast path writes what the plain one writes, wherever it is sure.
std::string shownDigits(bool negative, const FixedDigits& fixed) {
  return (negative ? "-" : "") + std::string(fixed.whole()) + "." + std::string(fixed.fraction());
}

// Texts of the shapes the fast path meets and the ones it must leave:
// leading zeros, runs of 9 and 0, the half, signs, points and exponents.
std::string randomNumberText(std::mt19937& random) {
  // Zeros and nines fill 8 of the 13 places, so long carries and results of zero come up often;
  // sizeof counts the closing null, hence the - 1 where it is used.
  static constexpr char kDigits[] = "0000999955123";
  // Gives 0 to n - 1.
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::string text;
  // A quarter of the texts get a minus, a quarter a plus, the rest no sign.
  if (const int sign = pick(4); sign < 2) text += sign == 0 ? '-' : '+';
  for (int i = pick(4); i > 0; --i) text += kDigits[pick(sizeof kDigits - 1)];
  if (pick(5) != 0) text += '.';
  // Without a point these digits lengthen the whole part, to 15 digits at most. Both runs may be
  // empty, so texts without any digit occur too.
  for (int i = pick(13); i > 0; --i) text += kDigits[pick(sizeof kDigits - 1)];
  // One text in eight gets an exponent, from -3 to 3.
  if (pick(8) == 0) text += "e" + std::to_string(pick(7) - 3);
  return text;
}

TEST(RoundTextToPlaces, WritesWhatThePlainPathWrites) {
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(20260920);
  for (int i = 0; i < 200000; ++i) {
    const std::string text = randomNumberText(random);
    const int places = static_cast<int>(random() % 10);
    const Rounding rounding = random() % 2 ? Rounding::kHalfUp : Rounding::kCut;
    FixedDigits fast;
    // A false answer leaves the text to the plain path and there is nothing to compare; which
    // texts must be taken is checked by FastPath below. The draws are all made before this, so the
    // sequence does not depend on the answers.
    if (!roundTextToPlaces(text, places, rounding, fast)) continue;
    const auto number = DecimalView::parse(text);
    FixedDigits plain;
    // Wherever the fast path answers, the plain path must accept the text too.
    ASSERT_TRUE(number && roundToPlaces(*number, places, rounding, plain)) << text;
    ASSERT_EQ(shownDigits(fast.negative, fast), shownDigits(plain.negative, plain))
        << text << " to " << places;
    // The parsed sign is the one before rounding, so a negative number that rounds to zero must
    // not be taken fast.
    ASSERT_EQ(fast.negative, number->negative) << text;
  }
}

// The texts of every day are taken fast; the others are left to the
// plain path.
struct FastCase {
  const char* name;
  const char* text;
  int places;
  Rounding rounding;
  // The expected answer of roundTextToPlaces; false does not mean that the text is no number.
  bool fast;
};

// Rounding up is still fast while it stays in the last digit: 15.495167925 to 8 places only turns
// the final 2 into 3. Once a 9 would carry, or the carry would cross the point as with 0.5 to 0
// places, the text is left to the plain path.
constexpr FastCase kFastCases[] = {
    {"angle", "51.6416", 4, Rounding::kHalfUp, true},
    {"motion_rounded_up", "15.495167925", 8, Rounding::kHalfUp, true},
    {"leading_point", ".00048259", 7, Rounding::kCut, true},
    {"negative", "-0.00002248", 8, Rounding::kHalfUp, true},
    {"integer", "0", 8, Rounding::kHalfUp, true},
    {"carry", "9.99999995", 7, Rounding::kHalfUp, false},
    {"carry_into_whole", "0.5", 0, Rounding::kHalfUp, false},
    {"negative_zero", "-0.00004", 4, Rounding::kHalfUp, false},
    {"exponent", "8.422e-5", 8, Rounding::kHalfUp, false},
    {"blank", " 1.5", 4, Rounding::kHalfUp, false},
    {"no_digit", "-.", 4, Rounding::kHalfUp, false},
    {"forty_one_whole_digits", "10000000000000000000000000000000000000000", 0, Rounding::kCut,
     false},
};

class FastPath : public testing::TestWithParam<FastCase> {};

TEST_P(FastPath, IsTakenOnlyWhereSure) {
  const FastCase& c = GetParam();
  FixedDigits fixed;
  // Only the answer is checked here; the digits are compared in the random test above.
  EXPECT_EQ(roundTextToPlaces(c.text, c.places, c.rounding, fixed), c.fast);
}

INSTANTIATE_TEST_SUITE_P(Cases, FastPath, testing::ValuesIn(kFastCases),
                         test::RowNameOf<&FastCase::name>());

}  // namespace
}  // namespace t2a
