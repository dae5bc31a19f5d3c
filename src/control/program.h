// One run of the program, from step 130 to its end, with the common end
// sequence that every way out passes: all channels closed, the
// end-of-program wait when a failure is still pending, the exit status.
#pragma once

#include <string_view>

#include "console/keyboard.h"
#include "control/conversion_driver.h"
#include "files/text_file.h"

namespace t2a {

// What the end of the program needs from the process beyond the console.
class ProgramEnvironment {
 public:
  virtual ~ProgramEnvironment() = default;
  // Writes bytes to the standard output directly (the fallback report,
  // "*Break*" and the end-of-program wait), after the console has flushed.
  virtual void writeStandardOutput(std::string_view bytes) = 0;
  // The end-of-program wait: a short pause, the keyboard's buffer emptied,
  // one key waited for and not echoed.
  virtual void waitForAnyKey() = 0;
  // Puts the terminal back as the program found it.
  virtual void restoreTerminal() = 0;
  // Writes bytes to the standard error; called only once the terminal has
  // been put back, so that on the screen's terminal the line comes last.
  virtual void writeStandardError(std::string_view bytes) = 0;
};

// The exit statuses of a run.
namespace exitstatus {
inline constexpr int kDone = 0;    // "All done" with a block written and no failure report after it
inline constexpr int kFailed = 1;  // a report, "Incompatible file", input ended too early, no block
inline constexpr int kStopped = 130;  // a stop request: Ctrl+C, SIGINT
// After a request to terminate: 128 and the signal's number (143 for
// SIGTERM, 129 for SIGHUP).
inline constexpr int kSignalBase = 128;
}  // namespace exitstatus

// Runs the program and returns its exit status. With status 1, one line on
// the standard error says why, after the screen has been given back.
int runProgram(Keyboard& console, TextFile& files, ProgramEnvironment& environment,
               const RunOptions& options = {});

}  // namespace t2a
