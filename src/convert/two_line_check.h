// Verifies the two-line checksums of a record and names its block.
#pragma once

#include <string_view>

#include "convert/amsat_checksum.h"
#include "convert/digit_sum.h"
#include "convert/element_record.h"
#include "base/output.h"
#include "base/text.h"

namespace t2a {

class TwoLineCheck {
 public:
  // The flag text appended to the name of a failing record.
  static constexpr std::string_view kFlagText = "         (bad 2-L checksum)";

  // Whether the last digit of the sum of characters 1 to 68 ("-" 1, a digit
  // its value, "%" raises 13) is character 69; steps from `firstStep` (460
  // for line 1, 510 for line 2) on.
  static bool lineChecksumOk(std::string_view line, int firstStep = 460);

  // Steps 450 (begun by the driver) to 580: line 1, then line 2 tested. A
  // failing record's name is reported on `console` and comes back flagged
  // (held in `flagged`, its digits added to `checksum` with checksums on).
  static std::string_view blockName(const ElementRecord& record, const ElementWeights& weights,
                                    ConsoleOutput& console, ChecksumChoice checksums,
                                    AmsatChecksum& checksum, Text& flagged);
};

}  // namespace t2a
