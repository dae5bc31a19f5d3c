// The element texts of OMM records: each field's text with its rounding
// and carry edges, the refusals that name the field, the names, and the
// texts of a whole record taken as the three-line form's columns are cut.
#include "convert/omm_elements.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/support/row_names.h"
#include "convert/digit_sum.h"
#include "convert/field_cutter.h"
#include "convert/support/lines.h"
#include "numtext/number_text.h"

namespace t2a {
namespace {

// The ISS of 2026-09-20 as CelesTrak's OMM gives it.
OmmRecord issRecord() {
  // A complete record that OmmElements::make accepts. The tests below start from it and change a
  // field or two, so a refusal or a different text comes from that change and not from the rest of
  // the record.
  const std::pair<OmmKey, const char*> fields[] = {
      {OmmKey::kObjectName, "ISS (ZARYA)"},
      {OmmKey::kNoradCatId, "25544"},
      {OmmKey::kEpoch, "2026-09-20T12:42:37.141056"},
      {OmmKey::kMeanMotion, "15.49196792"},
      {OmmKey::kEccentricity, ".00048259"},
      {OmmKey::kInclination, "51.633"},
      {OmmKey::kRaOfAscNode, "184.9866"},
      {OmmKey::kArgOfPericenter, "154.097"},
      {OmmKey::kMeanAnomaly, "206.022"},
      {OmmKey::kMeanMotionDot, ".8422E-4"},
      {OmmKey::kElementSetNo, "999"},
      {OmmKey::kRevAtEpoch, "56834"},
      {OmmKey::kEphemerisType, "0"},
      {OmmKey::kCenterName, "EARTH"},
      {OmmKey::kRefFrame, "TEME"},
      {OmmKey::kTimeSystem, "UTC"},
  };
  OmmRecord record;
  // Fields are addressed by the key's number. The same number is the field's bit position in
  // `given`, which the tests clear to leave a field out.
  for (const auto& [key, value] : fields) record.set(static_cast<int>(key), value);
  return record;
}

// Replaces one value and keeps the others valid, so that make gets as far as the field under test.
OmmRecord issWith(OmmKey key, const char* value) {
  OmmRecord record = issRecord();
  record.set(static_cast<int>(key), value);
  return record;
}

// Maps a key to the text that make fills for it. The result refers into `texts`, which must
// outlive it. The default covers the revolution number, but also keys without an element text,
// such as the object name: a table row with such a key would be compared with the revolution text.
const Text& textOf(const ElementTexts& texts, OmmKey key) {
  switch (key) {
    case OmmKey::kNoradCatId:
      return texts.catalogue;
    case OmmKey::kEpoch:
      return texts.epoch;
    case OmmKey::kMeanMotionDot:
      return texts.decay;
    case OmmKey::kElementSetNo:
      return texts.set;
    case OmmKey::kInclination:
      return texts.inclination;
    case OmmKey::kRaOfAscNode:
      return texts.node;
    case OmmKey::kEccentricity:
      return texts.eccentricity;
    case OmmKey::kArgOfPericenter:
      return texts.perigee;
    case OmmKey::kMeanAnomaly:
      return texts.anomaly;
    case OmmKey::kMeanMotion:
      return texts.motion;
    default:
      return texts.revolution;
  }
}

struct TextCase {
  const char* name;
  OmmKey key;
  const char* value;
  // The full text including its padding, since blanks and zeros keep the field at its column
  // width. Angles take eight characters and the mean motion eleven, so 1.0027 becomes "
  // 1.00270000". The set number is filled with blanks to four and the catalogue number with zeros
  // to five, but longer ones stay whole.
  const char* expected;
};

// Epochs round to eight decimals of a day. One unit is 0.000864 s, so .000432 s is the half that
// rounds up, while .000431 s and .00043199999999 s stay below it. A time 0.0000001 s before
// midnight carries into the next day and, on the last day, into the next year: 2028-366 becomes
// 29001. Eccentricity is cut instead of rounded, so .00048259 gives 0004825 and not 0004826. An
// angle may round up to 360.0000 without wrapping to zero, but revolutions wrap at 100000.
constexpr TextCase kTextCases[] = {
    {"epoch_iss", OmmKey::kEpoch, "2026-09-20T12:42:37.141056", "26263.52959654"},
    {"epoch_without_fraction", OmmKey::kEpoch, "2026-01-01T00:00:00", "26001.00000000"},
    {"epoch_with_z", OmmKey::kEpoch, "2026-01-01T06:00:00.000Z", "26001.25000000"},
    {"epoch_day_of_year_form", OmmKey::kEpoch, "2026-263T12:00:00", "26263.50000000"},
    {"epoch_leap_year_december", OmmKey::kEpoch, "2028-12-31T00:00:00", "28366.00000000"},
    {"epoch_leap_day", OmmKey::kEpoch, "2028-02-29T00:00:00", "28060.00000000"},
    {"epoch_carry_into_next_day", OmmKey::kEpoch, "2026-09-20T23:59:59.9999999", "26264.00000000"},
    {"epoch_carry_into_next_year", OmmKey::kEpoch, "2026-12-31T23:59:59.9999999", "27001.00000000"},
    {"epoch_carry_out_of_leap_year", OmmKey::kEpoch, "2028-366T23:59:59.9999999", "29001.00000000"},
    {"epoch_one_us_before_half", OmmKey::kEpoch, "2026-01-01T00:00:00.000431", "26001.00000000"},
    {"epoch_at_half", OmmKey::kEpoch, "2026-01-01T00:00:00.000432", "26001.00000001"},
    {"epoch_far_digits_cannot_reach_half", OmmKey::kEpoch, "2026-01-01T00:00:00.00043199999999",
     "26001.00000000"},
    {"decay_exponent_form", OmmKey::kMeanMotionDot, ".8422E-4", " .00008422"},
    {"decay_zero", OmmKey::kMeanMotionDot, "0", " .00000000"},
    {"decay_negative", OmmKey::kMeanMotionDot, "-.22483E-4", "-.00002248"},
    {"decay_rounds_half_up", OmmKey::kMeanMotionDot, "0.000012345", " .00001235"},
    {"decay_negative_rounds_to_zero", OmmKey::kMeanMotionDot, "-0.000000001", " .00000000"},
    {"eccentricity_cut", OmmKey::kEccentricity, ".00048259", "0004825"},
    {"eccentricity_padded", OmmKey::kEccentricity, "0.000583", "0005830"},
    {"eccentricity_zero", OmmKey::kEccentricity, "0", "0000000"},
    {"inclination_padded", OmmKey::kInclination, "51.633", " 51.6330"},
    {"inclination_half_up", OmmKey::kInclination, "51.63305", " 51.6331"},
    {"inclination_small", OmmKey::kInclination, "0.1", "  0.1000"},
    {"node_carry_to_360", OmmKey::kRaOfAscNode, "359.99995", "360.0000"},
    {"anomaly_integer_json", OmmKey::kMeanAnomaly, "206", "206.0000"},
    {"motion", OmmKey::kMeanMotion, "15.49196792", "15.49196792"},
    {"motion_geostationary", OmmKey::kMeanMotion, "1.0027", " 1.00270000"},
    {"motion_half_up", OmmKey::kMeanMotion, "15.491967925", "15.49196793"},
    {"set_right_aligned", OmmKey::kElementSetNo, "999", " 999"},
    {"set_longer_kept_whole", OmmKey::kElementSetNo, "12345", "12345"},
    {"revolution_right_aligned", OmmKey::kRevAtEpoch, "568", "  568"},
    {"revolution_modulo", OmmKey::kRevAtEpoch, "123456", "23456"},
    {"revolution_wraps_to_zero", OmmKey::kRevAtEpoch, "100000", "    0"},
    {"catalogue_leading_zeros", OmmKey::kNoradCatId, "5", "00005"},
    {"catalogue_six_digits", OmmKey::kNoradCatId, "100000", "100000"},
    {"catalogue_nine_digits", OmmKey::kNoradCatId, "799501621", "799501621"},
    {"catalogue_blanks_around", OmmKey::kNoradCatId, " 25544 ", "25544"},
};

class FieldTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(FieldTexts, AreTheElementLinesColumns) {
  const TextCase& c = GetParam();
  Text name;
  ElementTexts texts;
  std::string refusal;
  // Stops the test on a refusal, because the texts would then say nothing about the case; the
  // refusal is printed to show which field caused it.
  ASSERT_TRUE(OmmElements::make(issWith(c.key, c.value), name, texts, refusal)) << refusal;
  // The decay text keeps a last zero, as " .00000000" shows. Turning that zero into a one is no
  // part of make; the field cutter's tests cover it.
  EXPECT_EQ(textOf(texts, c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldTexts, ::testing::ValuesIn(kTextCases),
                         test::RowNameOf<&TextCase::name>());

// The expected refusal is the field's OMM keyword followed by the value as given, or by "missing".
// An object name with a control character is reported without its value.
struct RefusalCase {
  const char* name;
  OmmKey key;
  const char* value;  // nullptr: the field is left out
  const char* refusal;
};

// Several rows fail on width, not on meaning. 1000 with four decimals is "1000.0000", nine
// characters for an angle's eight, and -100.5 is just as long. A mean motion of 100 needs twelve
// characters where eleven fit. -0.999999999 rounds to -1.00000000 at eight decimals, and the decay
// text has no place for a digit before the point. A value of blanks counts as missing, and day 366
// is the last even in a leap year.
constexpr RefusalCase kRefusals[] = {
    {"eccentricity_above_one", OmmKey::kEccentricity, "1.2", "ECCENTRICITY 1.2"},
    {"eccentricity_one", OmmKey::kEccentricity, "1", "ECCENTRICITY 1"},
    {"eccentricity_negative", OmmKey::kEccentricity, "-0.001", "ECCENTRICITY -0.001"},
    {"decay_one", OmmKey::kMeanMotionDot, "1.0", "MEAN_MOTION_DOT 1.0"},
    {"decay_rounds_to_one", OmmKey::kMeanMotionDot, "-0.999999999", "MEAN_MOTION_DOT -0.999999999"},
    {"angle_too_wide", OmmKey::kInclination, "1000", "INCLINATION 1000"},
    {"negative_angle_too_wide", OmmKey::kArgOfPericenter, "-100.5", "ARG_OF_PERICENTER -100.5"},
    {"motion_too_wide", OmmKey::kMeanMotion, "100", "MEAN_MOTION 100"},
    {"not_a_number", OmmKey::kMeanAnomaly, "abc", "MEAN_ANOMALY abc"},
    {"missing_field", OmmKey::kRaOfAscNode, nullptr, "RA_OF_ASC_NODE missing"},
    {"empty_field", OmmKey::kMeanMotion, "  ", "MEAN_MOTION missing"},
    {"catalogue_fraction", OmmKey::kNoradCatId, "255.5", "NORAD_CAT_ID 255.5"},
    {"catalogue_negative", OmmKey::kNoradCatId, "-1", "NORAD_CAT_ID -1"},
    {"set_fraction", OmmKey::kElementSetNo, "99.5", "ELEMENT_SET_NO 99.5"},
    {"epoch_bad_month", OmmKey::kEpoch, "2026-13-01T00:00:00", "EPOCH 2026-13-01T00:00:00"},
    {"epoch_no_leap_day", OmmKey::kEpoch, "2026-02-29T00:00:00", "EPOCH 2026-02-29T00:00:00"},
    {"epoch_day_367", OmmKey::kEpoch, "2028-367T00:00:00", "EPOCH 2028-367T00:00:00"},
    {"epoch_no_time", OmmKey::kEpoch, "2026-09-20", "EPOCH 2026-09-20"},
    {"epoch_trailing_text", OmmKey::kEpoch, "2026-09-20T12:00:00 UTC",
     "EPOCH 2026-09-20T12:00:00 UTC"},
    {"ephemeris_type_4", OmmKey::kEphemerisType, "4", "EPHEMERIS_TYPE 4"},
    {"center_moon", OmmKey::kCenterName, "MOON", "CENTER_NAME MOON"},
    {"frame_gcrf", OmmKey::kRefFrame, "GCRF", "REF_FRAME GCRF"},
    {"time_system_tai", OmmKey::kTimeSystem, "TAI", "TIME_SYSTEM TAI"},
    {"name_with_line_end", OmmKey::kObjectName, "ISS\r\nX",
     "OBJECT_NAME holds a control character"},
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, NameTheField) {
  const RefusalCase& c = GetParam();
  OmmRecord record = issRecord();
  if (c.value) {
    record.set(static_cast<int>(c.key), c.value);
  } else {
    // Only the bit is cleared; the old value stays in the record. The case therefore also shows
    // that make goes by `given` and does not pick up a value that was left behind.
    record.given &= ~(1U << static_cast<int>(c.key));
  }
  Text name;
  ElementTexts texts;
  std::string refusal;
  EXPECT_FALSE(OmmElements::make(record, name, texts, refusal));
  EXPECT_EQ(refusal, c.refusal);
  // The name is filled in even when the record is refused, so a message can still say which record
  // it was. When the object name itself is refused, the catalogue number takes its place.
  EXPECT_EQ(name, c.key == OmmKey::kObjectName ? "25544" : "ISS (ZARYA)");
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusals, ::testing::ValuesIn(kRefusals),
                         test::RowNameOf<&RefusalCase::name>());

// A record without a name is named as an element set without a name line
// is: its catalogue number without leading zeros.
TEST(OmmElements, AnUnnamedRecordIsNamedByItsCatalogueNumber) {
  OmmRecord record = issRecord();
  record.set(static_cast<int>(OmmKey::kObjectName), "  ");
  // One digit shows the two forms apart: the catalogue text is padded to "00005", while the name
  // stays "5".
  record.set(static_cast<int>(OmmKey::kNoradCatId), "5");
  Text name;
  ElementTexts texts;
  std::string refusal;
  ASSERT_TRUE(OmmElements::make(record, name, texts, refusal)) << refusal;
  EXPECT_EQ(texts.catalogue, "00005");
  EXPECT_EQ(name, "5");
}

// Metadata left out, or given empty, is no refusal; other ephemeris types
// pass.
TEST(OmmElements, MetadataOnlyWhereGiven) {
  OmmRecord record = issRecord();
  // These three fields may be absent, unlike an element such as the node, whose absence is
  // refused. If they are given, they must fit: the refusal table has MOON, GCRF and TAI.
  for (const OmmKey key : {OmmKey::kCenterName, OmmKey::kRefFrame, OmmKey::kTimeSystem}) {
    record.given &= ~(1U << static_cast<int>(key));
  }
  // The ephemeris type is not held to the 0 of the base record; among the types tried here, only 4
  // is refused.
  record.set(static_cast<int>(OmmKey::kEphemerisType), "2");
  Text name;
  ElementTexts texts;
  std::string refusal;
  EXPECT_TRUE(OmmElements::make(record, name, texts, refusal)) << refusal;
}

struct NameCase {
  const char* name;
  const char* objectName;  // nullptr: left out
  const char* catalogue;
  const char* expected;
};

// Only the outer blanks are removed. Commas and quotes inside a name stay, and nothing is cut at
// 24 characters. An empty, blank or absent name gives way to the catalogue number.
constexpr NameCase kNames[] = {
    {"outer_blanks_removed", "  ISS (ZARYA)  ", "25544", "ISS (ZARYA)"},
    {"longer_than_24_kept", "STARLINK-31337 [DTC] AND MORE", "25544",
     "STARLINK-31337 [DTC] AND MORE"},
    {"comma_and_quote_kept", "OBJECT A, \"B\"", "25544", "OBJECT A, \"B\""},
    {"empty_is_catalogue", "", "5", "5"},
    {"blank_is_catalogue", "   ", "25544", "25544"},
    {"missing_is_catalogue", nullptr, "100000", "100000"},
};

class Names : public ::testing::TestWithParam<NameCase> {};

TEST_P(Names, AreTheObjectNameOrTheCatalogueNumber) {
  const NameCase& c = GetParam();
  OmmRecord record = issWith(OmmKey::kNoradCatId, c.catalogue);
  // An empty name and an absent one are different states of the record: the first is set with no
  // text, the second has its bit cleared. Both must end in the catalogue number.
  if (c.objectName) {
    record.set(static_cast<int>(OmmKey::kObjectName), c.objectName);
  } else {
    record.given &= ~(1U << static_cast<int>(OmmKey::kObjectName));
  }
  Text name;
  ElementTexts texts;
  std::string refusal;
  ASSERT_TRUE(OmmElements::make(record, name, texts, refusal)) << refusal;
  EXPECT_EQ(name, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Names, ::testing::ValuesIn(kNames),
                         test::RowNameOf<&NameCase::name>());

// The record's texts give the fields and the checksum weights that the
// three-line form of the same record gives when its lines are cut.
TEST(OmmElements, TakeTheSamePathAsTheElementLines) {
  const std::string line1 =
      testing::elementLine("1 25544U 98067A   26263.52959654  .00008422  00000+0  15498-3 0  999");
  const std::string line2 =
      testing::elementLine("2 25544  51.6330 184.9866 0004825 154.0970 206.0220 15.4919679256834");
  Text name;
  ElementTexts texts;
  std::string refusal;
  ASSERT_TRUE(OmmElements::make(issRecord(), name, texts, refusal)) << refusal;
  // Both sets of fields view into line1, line2 and texts, so these must stay alive and unchanged
  // until the last comparison.
  ElementFields fromLines;
  ElementFields fromTexts;
  FieldCutter::cut(line1, line2, fromLines);
  FieldCutter::take(texts, fromTexts);
  // Copies the field texts into strings in a fixed order, so that one comparison covers them all
  // and goes by content, though the two sides view different buffers.
  const auto views = [](const ElementFields& f) {
    return std::vector<std::string>{std::string(f.catalogueText()),
                                    f.epochText,
                                    f.decayText,
                                    std::string(f.setText),
                                    std::string(f.inclinationText),
                                    std::string(f.nodeText),
                                    std::string(f.eccentricityText),
                                    std::string(f.perigeeText),
                                    std::string(f.anomalyText),
                                    std::string(f.motionText),
                                    std::string(f.revolutionText)};
  };
  EXPECT_EQ(views(fromTexts), views(fromLines));
  // The texts already agree; this checks that both paths also divide in the same way, since a
  // different order of operations could change the last bits.
  EXPECT_EQ(fromTexts.eccentricity.value(), fromLines.eccentricity.value());
  char fromTextsDecay[NumberText::kLongestText];
  char fromLinesDecay[NumberText::kLongestText];
  // The rates are compared as written singles, the form that the decay tests of the field cutter
  // use as well.
  EXPECT_EQ(std::string(fromTextsDecay, fromTexts.decay.writeSingle(fromTextsDecay)),
            std::string(fromLinesDecay, fromLines.decay.writeSingle(fromLinesDecay)));
  const ElementRecord record{name, line1, line2};
  const ElementWeights byLines = weighElementLines(record);
  const ElementWeights byTexts = weighElementTexts(texts);
  EXPECT_EQ(byTexts.line1.summed, byLines.line1.summed);
  // Inclination 18, node 42, perigee 26, anomaly 12, motion 53 and revolution 26 make 177. The
  // eccentricity is left out of this sum, as the checksum takes it from the number as written.
  EXPECT_EQ(byTexts.line2.summed, byLines.line2.summed);
}

}  // namespace
}  // namespace t2a
