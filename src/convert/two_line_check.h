// Verifies the two-line checksums of a record and flags the name of one that
// fails.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/output.h"
#include "base/text.h"
#include "convert/block_checksum.h"
#include "convert/digit_sum.h"
#include "convert/element_record.h"

namespace t2a {

class TwoLineCheck {
  // Eight bytes as the number they are in memory.
  static constexpr std::uint64_t eightOf(const char (&bytes)[9]) {
    struct Eight {
      char bytes[8];
    };
    Eight eight{};
    for (int i = 0; i < 8; ++i) eight.bytes[i] = bytes[i];
    return std::bit_cast<std::uint64_t>(eight);
  }

 public:
  // The length of an element line.
  static constexpr std::size_t kLineLength = 69;

  // Whether an item is a line 1: 69 characters beginning "1 ". A record
  // whose first item is one has no name line.
  static bool isLine1(std::string_view item) {
    return item.size() == kLineLength && item[0] == '1' && item[1] == ' ';
  }

  // Step 420: whether the record's element lines are a set: 69 characters
  // each, beginning "1 " and "2 ", with the same catalogue columns 3 to 7.
  static bool linesBelongTogether(const ElementRecord& record) {
    const Text& line1 = record.line1;
    const Text& line2 = record.line2;
    if (line1.size() != kLineLength || line2.size() != kLineLength) return false;
    // Columns 1 to 8 of each line at once: line 2's columns 1 to 7 differ
    // from line 1's only in the "2".
    const auto eight = [](const Text& line) {
      std::uint64_t bytes;
      std::memcpy(&bytes, line.data(), 8);
      return bytes;
    };
    const std::uint64_t begins1 = eight(line1);
    return (begins1 & eightOf("\xFF\xFF\0\0\0\0\0\0")) == eightOf("1 \0\0\0\0\0\0") &&
           ((begins1 ^ eight(line2)) & eightOf("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\0")) ==
               eightOf("\3\0\0\0\0\0\0\0");
  }

  // Steps 450 (begun by the driver) to 580: line 1, then line 2 tested
  // (each passes when the last digit of the sum of its characters 1 to 68,
  // "-" 1, a digit its value, "%" raises 13, is character 69). A failing
  // record's name is reported on `console` and comes back as `checksum`
  // flags it.
  static std::string_view blockName(const ElementRecord& record, const ElementWeights& weights,
                                    ScreenOutput& console, BlockChecksum& checksum);
};

}  // namespace t2a
