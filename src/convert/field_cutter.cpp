#include "convert/field_cutter.h"

#include <iterator>
#include <utility>

#include "base/steps.h"
#include "numtext/arithmetic.h"
#include "numtext/number_parser.h"

namespace t2a {

namespace {

// One field text: where it lies and at which step it is cut.
struct FieldColumns {
  StepNumber cutStep;
  Text ElementFields::*text;
  int line;      // 1 or 2
  long first;    // first column, counted from 1
  long width;
};

// In cutting order; every field lies within characters 1 to 68.
constexpr FieldColumns kFieldColumns[] = {
    {590, &ElementFields::setText, 1, 65, 4},
    {590, &ElementFields::catalogueText, 1, 3, 5},
    {590, &ElementFields::epochText, 1, 19, 14},
    {620, &ElementFields::decayText, 1, 34, 10},
    {620, &ElementFields::inclinationText, 2, 9, 8},
    {620, &ElementFields::nodeText, 2, 18, 8},
    {650, &ElementFields::eccentricityText, 2, 27, 7},
    {650, &ElementFields::perigeeText, 2, 35, 8},
    {650, &ElementFields::anomalyText, 2, 44, 8},
    {680, &ElementFields::motionText, 2, 53, 11},
    {680, &ElementFields::revolutionText, 2, 64, 5},
};

// The fields of step `step`: a run of kFieldColumns, from `first` up to
// `end`.
struct ColumnRun {
  size_t first;
  size_t end;
};

constexpr ColumnRun columnsOfStep(StepNumber step) {
  size_t first = 0;
  while (first < std::size(kFieldColumns) && kFieldColumns[first].cutStep != step) ++first;
  size_t end = first;
  while (end < std::size(kFieldColumns) && kFieldColumns[end].cutStep == step) ++end;
  return {first, end};
}

// Cuts field `Index` of kFieldColumns: the middle part of its line. Every
// field lies within its 69-character line, so the cut is a plain copy of
// `width` characters into the field's own text, of a width known here.
template <size_t Index>
void cutField(const Text& line1, const Text& line2, ElementFields& fields) {
  constexpr FieldColumns column = kFieldColumns[Index];
  const Text& line = column.line == 1 ? line1 : line2;
  (fields.*column.text).assign(line, static_cast<size_t>(column.first - 1),
                               static_cast<size_t>(column.width));
}

template <size_t First, size_t... Offsets>
void cutFields(const Text& line1, const Text& line2, ElementFields& fields,
               std::index_sequence<Offsets...>) {
  (cutField<First + Offsets>(line1, line2, fields), ...);
}

// Cuts every field of step `Step` (begun by the caller).
template <StepNumber Step>
void cutFieldsOfStep(const Text& line1, const Text& line2, ElementFields& fields) {
  constexpr ColumnRun run = columnsOfStep(Step);
  static_assert(run.first < run.end, "every cutting step cuts a field");
  cutFields<run.first>(line1, line2, fields, std::make_index_sequence<run.end - run.first>{});
}

// Steps 600 and 610: a blank third, then fourth character of the epoch text
// becomes "0".
void repairEpoch(Text& epochText) {
  Steps::begin(600);
  if (middlePart(epochText, 3, 1) == " ") replaceMiddle(epochText, 3, 1, "0");
  Steps::begin(610);
  if (middlePart(epochText, 4, 1) == " ") replaceMiddle(epochText, 4, 1, "0");
}

// Step 630: a decay text ending in "0" ends in "1" instead, so a zero rate is
// converted as 1E-08.
void repairDecay(Text& decayText) {
  Steps::begin(630);
  if (rightPart(decayText, 1) == "0") decayText = concat(leftPart(decayText, 9), "1");
}

// Step 670: one IEEE double division by ten, rounded to nearest, for each
// character of the eccentricity text; each quotient is stored as a double.
// Plain double division is that division. (Forming each quotient as an
// Extended and rounding it to a double gives the same doubles for every text
// of seven digits; the two could part only for subnormal quotients.)
double scaleEccentricity(double digits, long places) {
  Steps::begin(670);
  double value = digits;
  for (long i = 0; i < places; ++i) value = value / 10.0;
  return value;
}

}  // namespace

ElementFields FieldCutter::cut(const Text& line1, const Text& line2) {
  ElementFields fields;
  Steps::begin(590);
  cutFieldsOfStep<590>(line1, line2, fields);
  repairEpoch(fields.epochText);
  Steps::begin(620);
  cutFieldsOfStep<620>(line1, line2, fields);
  repairDecay(fields.decayText);

  Steps::begin(640);
  fields.setNumber = NumberParser::parse(fields.setText);
  fields.epoch = NumberParser::parse(fields.epochText);
  fields.decayRate = storeSingle(NumberParser::parse(fields.decayText));
  fields.inclination = NumberParser::parse(fields.inclinationText);

  Steps::begin(650);
  cutFieldsOfStep<650>(line1, line2, fields);
  Steps::begin(660);
  fields.node = NumberParser::parse(fields.nodeText);
  const double eccentricityDigits = NumberParser::parse(fields.eccentricityText);
  fields.perigee = NumberParser::parse(fields.perigeeText);
  fields.anomaly = NumberParser::parse(fields.anomalyText);
  fields.eccentricity =
      scaleEccentricity(eccentricityDigits, static_cast<long>(fields.eccentricityText.size()));

  Steps::begin(680);
  cutFieldsOfStep<680>(line1, line2, fields);
  fields.motion = NumberParser::parse(fields.motionText);
  fields.revolution = NumberParser::parse(fields.revolutionText);
  return fields;
}

}  // namespace t2a
