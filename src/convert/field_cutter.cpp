#include "convert/field_cutter.h"

#include <algorithm>
#include <iterator>

#include "base/failure.h"
#include "base/steps.h"
#include "numtext/arithmetic.h"

namespace t2a {

namespace {

// Where a field text lies: its line, its first column (from 1), its width.
struct FieldColumns {
  int line;
  std::size_t first;
  std::size_t width;
};

enum Field {
  kCatalogue,
  kEpoch,
  kDecay,
  kSet,
  kInclination,
  kNode,
  kEccentricity,
  kPerigee,
  kAnomaly,
  kMotion,
  kRevolution
};

// In the order of Field.
constexpr FieldColumns kFieldColumns[] = {
    {1, 3, 5},    // catalogue
    {1, 19, 14},  // epoch
    {1, 34, 10},  // decay
    {1, 65, 4},   // set
    {2, 9, 8},    // inclination
    {2, 18, 8},   // node
    {2, 27, 7},   // eccentricity
    {2, 35, 8},   // perigee
    {2, 44, 8},   // anomaly
    {2, 53, 11},  // motion
    {2, 64, 5},   // revolution
};
static_assert(std::size(kFieldColumns) == kRevolution + 1, "one row per field");

// Every field lies within characters 1 to 68.
constexpr std::size_t kFieldsEnd = 68;
static_assert(std::ranges::all_of(kFieldColumns, [](const FieldColumns& f) {
  return f.first >= 1 && f.first + f.width - 1 <= kFieldsEnd;
}));

// The two element lines, cut by column.
struct ElementLines {
  const char* line1;
  const char* line2;

  std::string_view cut(Field field) const {
    const FieldColumns& at = kFieldColumns[field];
    return std::string_view((at.line == 1 ? line1 : line2) + at.first - 1, at.width);
  }
};

// The texts made from another form, taken as ElementLines cuts them.
struct TextsAsFields {
  const ElementTexts& texts;

  std::string_view cut(Field field) const {
    const Text* const byField[] = {&texts.catalogue,    &texts.epoch,       &texts.decay,
                                   &texts.set,          &texts.inclination, &texts.node,
                                   &texts.eccentricity, &texts.perigee,     &texts.anomaly,
                                   &texts.motion,       &texts.revolution};
    static_assert(std::size(byField) == std::size(kFieldColumns));
    return *byField[field];
  }
};

// Steps 600 and 610: a blank third, then fourth character of the epoch text
// becomes "0".
void repairEpoch(Text& epochText) {
  Steps::begin(600);
  if (epochText[2] == ' ') epochText[2] = '0';
  Steps::begin(610);
  if (epochText[3] == ' ') epochText[3] = '0';
}

// Step 630: a decay text ending in "0" becomes its first 9 characters and
// "1", so a zero rate is converted as 1E-08.
void repairDecay(Text& decayText) {
  Steps::begin(630);
  if (decayText.back() == '0') decayText.back() = '1';
}

// Steps 590 to 680 on the texts `source` cuts.
template <typename Source>
void cutFields(const Source& lines, ElementFields& fields) {
  Steps::begin(590);
  fields.setText = lines.cut(kSet);
  fields.catalogue.read(lines.cut(kCatalogue));
  fields.epochText = lines.cut(kEpoch);
  repairEpoch(fields.epochText);
  Steps::begin(620);
  fields.decayText = lines.cut(kDecay);
  fields.inclinationText = lines.cut(kInclination);
  fields.nodeText = lines.cut(kNode);
  repairDecay(fields.decayText);

  Steps::begin(640);
  fields.setNumber.read(fields.setText);
  fields.epoch.read(fields.epochText);
  fields.decay.read(fields.decayText);
  // Step 640's store as a single, kept only for its 6 (never for plain texts).
  if (!fields.decay.isPlain()) storeSingle(fields.decay.value());
  fields.inclination.read(fields.inclinationText);

  Steps::begin(650);
  fields.eccentricityText = lines.cut(kEccentricity);
  fields.perigeeText = lines.cut(kPerigee);
  fields.anomalyText = lines.cut(kAnomaly);
  Steps::begin(660);
  fields.node.read(fields.nodeText);
  fields.eccentricity.read(fields.eccentricityText);
  fields.perigee.read(fields.perigeeText);
  fields.anomaly.read(fields.anomalyText);
  // Step 670: the eccentricity's digits divided by ten once per character.
  Steps::begin(670);
  const int places = static_cast<int>(fields.eccentricityText.size());
  fields.eccentricity.divideByTen(places);

  Steps::begin(680);
  fields.motionText = lines.cut(kMotion);
  fields.revolutionText = lines.cut(kRevolution);
  fields.motion.read(fields.motionText);
  fields.revolution.read(fields.revolutionText);
}

}  // namespace

void FieldCutter::cut(const Text& line1, const Text& line2, ElementFields& fields) {
  if (line1.size() < kFieldsEnd || line2.size() < kFieldsEnd) raise(errc::kInternalFault);
  cutFields(ElementLines{line1.data(), line2.data()}, fields);
}

void FieldCutter::take(const ElementTexts& texts, ElementFields& fields) {
  cutFields(TextsAsFields{texts}, fields);
}

}  // namespace t2a
