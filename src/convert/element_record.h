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

// The run's answer to the checksum question: true for AMSAT checksums on.
using ChecksumChoice = bool;

}  // namespace t2a
