// Field extraction: the eleven element fields cut by column from line 1 and
// line 2, two of them repaired, and the numbers parsed from them.
#pragma once

#include "base/text.h"

namespace t2a {

struct ElementFields {
  // Texts, exactly as cut (the epoch and decay texts as repaired).
  Text catalogueText;    // line 1, columns 3-7
  Text epochText;        // line 1, columns 19-32, repaired
  Text decayText;        // line 1, columns 34-43, repaired
  Text setText;          // line 1, columns 65-68
  Text inclinationText;  // line 2, columns 9-16
  Text nodeText;         // line 2, columns 18-25
  Text eccentricityText; // line 2, columns 27-33
  Text perigeeText;      // line 2, columns 35-42
  Text anomalyText;      // line 2, columns 44-51
  Text motionText;       // line 2, columns 53-63
  Text revolutionText;   // line 2, columns 64-68

  double epoch = 0;
  float decayRate = 0;
  double setNumber = 0;
  double inclination = 0;
  double node = 0;
  double eccentricity = 0;  // formed by seven divisions by ten
  double perigee = 0;
  double anomaly = 0;
  double motion = 0;
  double revolution = 0;
};

class FieldCutter {
 public:
  // Steps 590 to 680. Both lines have exactly 69 characters.
  static ElementFields cut(const Text& line1, const Text& line2);
};

}  // namespace t2a
