// Verifies the two-line checksums of a record and names its block.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/output.h"
#include "base/text.h"
#include "convert/amsat_checksum.h"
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
  // The flag text appended to the name of a failing record.
  static constexpr std::string_view kFlagText = "         (bad 2-L checksum)";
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
