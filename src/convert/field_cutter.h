// Field extraction: the eleven element fields cut by column from line 1 and
// line 2, two of them repaired, and the numbers parsed from them.
#pragma once

#include <string_view>

#include "base/text.h"
#include "convert/catalogue_text.h"
#include "convert/element_record.h"
#include "numtext/field_number.h"

namespace t2a {

// The texts as kFieldColumns cuts them: views into the element lines, which
// must outlive them, but for the two repaired texts and the catalogue text.
struct ElementFields {
  CatalogueText catalogue;  // an Alpha-5 number in decimal
  std::string_view catalogueText() const { return catalogue.text(); }
  Text epochText;  // repaired
  Text decayText;  // repaired
  std::string_view setText;
  std::string_view inclinationText;
  std::string_view nodeText;
  std::string_view eccentricityText;
  std::string_view perigeeText;
  std::string_view anomalyText;
  std::string_view motionText;
  std::string_view revolutionText;

  FieldNumber epoch;
  FieldNumber decay;  // a single
  FieldNumber setNumber;
  FieldNumber inclination;
  FieldNumber node;
  FieldNumber eccentricity;  // formed by seven divisions by ten
  FieldNumber perigee;
  FieldNumber anomaly;
  FieldNumber motion;
  FieldNumber revolution;
};

class FieldCutter {
 public:
  // Steps 590 to 680: `fields` becomes the fields of the two lines, which
  // have exactly 69 characters (shorter ones are an internal fault).
  static void cut(const Text& line1, const Text& line2, ElementFields& fields);
  // The same steps for texts made from another form: the views are into
  // `texts`, which must outlive them; the repairs and the parses are those
  // of the element lines' texts.
  static void take(const ElementTexts& texts, ElementFields& fields);
};

}  // namespace t2a
