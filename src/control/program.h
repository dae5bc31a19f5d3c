// One run of the program, from step 130 to its end, with the common end
// sequence that every way out passes: all channels closed, the
// end-of-program wait when a failure is still pending, exit status 0.
#pragma once

#include <string_view>

#include "console/console.h"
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
};

// Runs the program; always returns 0, the exit status.
int runProgram(Console& console, TextFile& files, ProgramEnvironment& environment);

}  // namespace t2a
