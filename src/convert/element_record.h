// The shared records of one conversion.
#pragma once

#include "base/text.h"

namespace t2a {

// The name line, line 1 and line 2 of one satellite, as three items read
// from the source file, or two and a name made from the catalogue number.
// In a converted record line 1 and line 2 have exactly 69 characters.
struct ElementRecord {
  Text nameLine;
  Text line1;
  Text line2;
};

// The eleven field texts of one satellite as the element lines' columns
// would hold them, made from a record of another form (OMM). The catalogue
// and set texts are longer than their columns when their numbers are.
struct ElementTexts {
  Text catalogue;
  Text epoch;
  Text decay;
  Text set;
  Text inclination;
  Text node;
  Text eccentricity;
  Text perigee;
  Text anomaly;
  Text motion;
  Text revolution;
};

// The run's answer to the checksum question.
enum class ChecksumChoice : bool { kOff, kOn };

}  // namespace t2a
