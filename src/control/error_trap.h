// The one error handler. Every failure from step 130 on reaches it with the
// step that was running; it continues the run at step 160 or 170, restarts
// the dialogue after a source file that was not found, or reports the
// failure, cuts the output (AMSAT.KEP.part) back to its last whole block,
// closes all channels and ends the program.
#pragma once

#include "base/failure.h"
#include "base/text.h"
#include "console/keyboard.h"
#include "control/conversion_driver.h"
#include "files/text_file.h"

namespace t2a {

class ErrorTrap {
 public:
  ErrorTrap(Keyboard& console, TextFile& files, ConversionDriver& driver)
      : console_(console), files_(files), driver_(driver) {}

  // Steps 3000 to 3030 for a delivered failure (codes 1 to 255). Returns the
  // step at which the run continues (160 or 170), or kEnd after the report
  // and the closing of all channels. A failure raised in here is not
  // delivered again: it leaves this function for the fallback report.
  StepNumber handle(const Failure& failure);

  // The fallback report, for a failure while the trap is handling one and
  // for internal faults: a line end, the code's message, " in line ", the
  // step in plain digits, " of module ", the module name as an 8-character
  // field, " at address " and the location as XXXX:XXXX, a line end.
  static Text fallbackReport(ErrorCode code, StepNumber step);

  // True when the report's cut of the output back to its last whole block
  // failed.
  bool cutFailed() const { return cutFailed_; }

 private:
  Keyboard& console_;
  TextFile& files_;
  ConversionDriver& driver_;
  bool cutFailed_ = false;
};

}  // namespace t2a
