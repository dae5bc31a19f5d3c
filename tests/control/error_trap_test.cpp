/*
 * Pins the fallback report's exact text, including its line ends.
 */
#include "control/error_trap.h"

#include <gtest/gtest.h>

namespace t2a {
namespace {

// The address repeats code and step in hex: 71 is 0047, 3030 is 0BD6.
TEST(FallbackReport, NamesTheMessageTheStepTheModuleAndTheLocation) {
  EXPECT_EQ(ErrorTrap::fallbackReport(71, 3030),
            "\r\nDisk not ready in line 3030 of module TLE2AMSA at address 0047:0BD6\r\n");
}

// Only the message falls back; 13 and 480 still give 000D:01E0.
TEST(FallbackReport, CodesWithoutTextAreUnprintable) {
  EXPECT_EQ(ErrorTrap::fallbackReport(13, 480),
            "\r\nUnprintable error in line 480 of module TLE2AMSA at address 000D:01E0\r\n");
}

}  // namespace
}  // namespace t2a
