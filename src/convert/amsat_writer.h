// Writes one AMSAT block per converted record.
#pragma once

#include "convert/amsat_checksum.h"
#include "convert/element_record.h"
#include "convert/field_cutter.h"
#include "base/output.h"
#include "base/text.h"

namespace t2a {

class AmsatWriter {
 public:
  // Steps 690 to 940: lines 1 to 12 of the block, each at its step, then
  // with checksums off an empty line; with checksums on the checksum is
  // completed (2 at step 810, the field texts at 830 to 930) and the
  // "Checksum:" line and an empty line follow. `checksum` holds what steps
  // 440 and 570 added.
  static void writeBlock(const Text& blockName, const ElementFields& fields,
                         const ChecksumChoice& choice, OutputChannel& channel,
                         AmsatChecksum& checksum);
};

}  // namespace t2a
