// Field extraction: the eleven element fields cut by column from line 1 and
// line 2, two of them repaired, and the numbers parsed from them.
#pragma once

#include <string_view>

#include "base/text.h"
#include "numtext/field_number.h"

namespace t2a {

// The texts are views into the two element lines, which must outlive the
// fields; the two repaired texts are held here.
struct ElementFields {
  std::string_view catalogueText;    // line 1, columns 3-7
  Text epochText;                    // line 1, columns 19-32, repaired
  Text decayText;                    // line 1, columns 34-43, repaired
  std::string_view setText;          // line 1, columns 65-68
  std::string_view inclinationText;  // line 2, columns 9-16
  std::string_view nodeText;         // line 2, columns 18-25
  std::string_view eccentricityText; // line 2, columns 27-33
  std::string_view perigeeText;      // line 2, columns 35-42
  std::string_view anomalyText;      // line 2, columns 44-51
  std::string_view motionText;       // line 2, columns 53-63
  std::string_view revolutionText;   // line 2, columns 64-68

  FieldNumber epoch;
  FieldNumber decay;  // a single
  float decayRate() const;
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
};

}  // namespace t2a
