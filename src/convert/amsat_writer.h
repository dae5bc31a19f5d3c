// Writes one AMSAT block per converted record.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "base/output.h"
#include "convert/block_checksum.h"
#include "convert/digit_sum.h"
#include "convert/element_record.h"
#include "convert/field_cutter.h"

namespace t2a {

class AmsatWriter {
 public:
  // The most steps that write a part of a block: 690 to 820 with 790, and
  // 830 or 940.
  static constexpr std::size_t kMostSteps = 16;

  // Steps 690 to 940: the block's lines, each at its step, and with
  // checksums on the checksum completed (`checksum` holds steps 440 and 570;
  // `weights` are the element lines'). Written at once, or step by step
  // where a step is due or may fail.
  void writeBlock(std::string_view blockName, const ElementFields& fields,
                  const ElementWeights& weights, OutputChannel& channel, BlockChecksum& checksum);

 private:
  // Kept from block to block, so that their room is found once.
  std::vector<char> bytes_;
  std::array<StepStart, kMostSteps> starts_;
};

}  // namespace t2a
