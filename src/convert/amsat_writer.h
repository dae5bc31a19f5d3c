// Writes one AMSAT block per converted record.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "base/output.h"
#include "convert/amsat_checksum.h"
#include "convert/digit_sum.h"
#include "convert/element_record.h"
#include "convert/field_cutter.h"

namespace t2a {

class AmsatWriter {
 public:
  // The most steps that write a part of a block: 690 to 820 with 790, and
  // 830 or 940.
  static constexpr std::size_t kMostSteps = 16;

  // Steps 690 to 940: lines 1 to 12 of the block, each at its step, then
  // with checksums off an empty line (830); with checksums on the checksum is
  // completed (2 at step 810, the field texts at 830 to 930) and the
  // "Checksum:" line and an empty line follow (940). `checksum` holds what
  // steps 440 and 570 added; `weights` are those of the element lines the
  // fields were cut from. The block is complete in the channel when this
  // returns.
  //
  // The block is assembled in one buffer. While the keyboard's hook is not
  // due within its steps and nothing in it can fail, it reaches the channel
  // in one write; otherwise its steps are begun one by one, each writing its
  // own bytes.
  void writeBlock(std::string_view blockName, const ElementFields& fields,
                  const ElementWeights& weights, ChecksumChoice checksums, OutputChannel& channel,
                  AmsatChecksum& checksum);

 private:
  // Kept from block to block, so that their room is found once.
  std::vector<char> bytes_;
  std::array<StepStart, kMostSteps> starts_;
};

}  // namespace t2a
