/*
 * Decides by code and step what follows a failure: a file not found at step 150, 160 or 330 lets
 * the run go on, while every other pair is reported, the output cut and the channels closed.
 */
#include "control/error_trap.h"

#include <cstdio>

#include "numtext/number_text.h"

namespace t2a {

namespace {

constexpr char kModuleName[] = "TLE2AMSA";

}  // namespace

StepNumber ErrorTrap::handle(const Failure& failure) {
  const ErrorCode code = failure.code();
  const StepNumber step = failure.step();
  Steps::begin(3000);
  if (code == errc::kFileNotFound && step == 150) return 160;
  Steps::begin(3010);
  if (code == errc::kFileNotFound && step == 160) return 170;
  Steps::begin(3020);
  if (code == errc::kFileNotFound && step == 330) {
    console_.write("Can't see '");
    console_.write(driver_.sourceName());
    console_.write("' try again");
    console_.endLine();
    // Otherwise the dialogue, begun again at 170, could take the same missing name from the tail.
    driver_.markCommandTailSpent();
    return 170;
  }
  Steps::begin(3030);
  console_.write("Error - terminating, error No ");
  console_.write(NumberText::formatPrinted(static_cast<std::int16_t>(code)));
  console_.write(" in line ");
  console_.write(NumberText::formatPrinted(static_cast<std::int32_t>(step)));
  console_.endLine();
  // The output left aside ends after its last whole block, not inside the
  // one the failure cut off.
  if (!files_.cutToWholeBlocks()) cutFailed_ = true;
  // Closing follows the cut, so that no unfinished block is written; a failure raised here leaves
  // with cutFailed_ already settled.
  files_.closeAll();
  return kEnd;
}

Text ErrorTrap::fallbackReport(ErrorCode code, StepNumber step) {
  // The location names the failing operation by its code and step.
  char location[16];
  // Both halves are reduced to 16 bits, so nine characters and the terminator fit; code 53 at step
  // 330 gives 0035:014A.
  std::snprintf(location, sizeof location, "%04X:%04X",
                static_cast<unsigned>(static_cast<std::uint16_t>(code)),
                static_cast<unsigned>(static_cast<std::uint32_t>(step) & 0xFFFFu));
  Text report = "\r\n";
  report += errorMessage(code);
  report += " in line " + std::to_string(step) + " of module ";
  report += kModuleName;
  report += " at address ";
  report += location;
  report += "\r\n";
  return report;
}

}  // namespace t2a
