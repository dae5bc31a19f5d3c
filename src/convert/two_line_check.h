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

  // Sums characters 1 to 68 of a 69-character element line ("-" 1, a digit
  // its value, others 0, "%" raises 13) and compares the last character of
  // the sum's number text with character 69. `firstStep` is 460 for line 1
  // and 510 for line 2: the steps of the summing loop (take, "-", other,
  // next, compare at firstStep + 0, 10, 20, 30, 40). Every character's own
  // step is the running step while it is handled; the keyboard's requests
  // are taken at the step that adds it ("-" or other) and at the compare,
  // and the line's weighed sum stands for the loop while its steps are not
  // due. Step 450, before the loop, is the driver's (see blockName).
  static bool lineChecksumOk(std::string_view line, int firstStep = 460);

  // Tests line 1 and, only when it passed, line 2 (rest of step 450 to step
  // 580). It runs on in the driver's step 450, which the driver has begun to
  // count the record: the check characters are taken and the sum is cleared
  // there, without a new begin. On a failure it writes "checksum error in " + name line +
  // " - flagged" through `console` and returns the name line with the flag
  // text, which `flagged` holds; with checksums on, the flag text's digits
  // are then added to `checksum` at step 570, so the name counts as written.
  // Otherwise it returns the record's name line. `weights` are those of the
  // record's element lines (weighElementLines).
  static std::string_view blockName(const ElementRecord& record, const ElementWeights& weights,
                                    ConsoleOutput& console, ChecksumChoice checksums,
                                    AmsatChecksum& checksum, Text& flagged);
};

}  // namespace t2a
