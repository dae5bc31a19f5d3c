#include "control/program.h"

#include <new>

#include "control/conversion_driver.h"
#include "control/error_trap.h"
#include "base/failure.h"
#include "base/steps.h"

namespace t2a {

namespace {

Console* stepConsole = nullptr;

// While no request is pending, the console's own work at a step start (it
// reads the keyboard now and then) is done once every this many steps, about
// twice per record.
constexpr int kStepsPerHook = 512;

// Installed at step 130: the keyboard's control requests are taken at a step
// start once every kStepsPerHook steps, and at the next one after a request
// was set.
void takeRequestsAtStep() { stepConsole->takeRequests(); }

enum class Ending { kRegular, kPendingFailure, kNoWait };

class Run {
 public:
  Run(Console& console, TextFile& files, ProgramEnvironment& environment)
      : console_(console), files_(files), environment_(environment),
        driver_(console, files), trap_(console, files, driver_) {}

  Ending conversion();
  void commonEnd(Ending ending);

 private:
  Ending fallback(const Failure& failure);
  Ending runEnd(const RunEnd& end);
  void writeRaw(std::string_view bytes);

  Console& console_;
  TextFile& files_;
  ProgramEnvironment& environment_;
  ConversionDriver driver_;
  ErrorTrap trap_;
  bool fallbackWritten_ = false;
};

// Runs the driver from its first step; each delivered failure goes to the
// error trap, which continues the run or ends it. Any exception other than
// a delivered failure ends through the fallback report, never a crash.
Ending Run::conversion() {
  StepNumber from = 140;
  for (;;) {
    Failure failure(0, 0);
    try {
      driver_.runFrom(from);
      return Ending::kRegular;
    } catch (const Failure& raised) {
      failure = raised;
    } catch (const RunEnd& end) {
      return runEnd(end);
    } catch (const std::bad_alloc&) {
      return fallback(Failure(errc::kOutOfMemory));
    } catch (...) {
      return fallback(Failure(errc::kInternalFault));
    }
    if (failure.code() < 1 || failure.code() > 255) return fallback(failure);
    try {
      from = trap_.handle(failure);
    } catch (const Failure& again) {
      return fallback(again);
    } catch (const RunEnd& end) {
      return runEnd(end);
    } catch (...) {
      return fallback(Failure(errc::kInternalFault));
    }
    if (from == kEnd) return Ending::kRegular;
  }
}

Ending Run::fallback(const Failure& failure) {
  fallbackWritten_ = true;
  writeRaw(ErrorTrap::fallbackReport(failure.code(), failure.step()));
  return Ending::kPendingFailure;
}

Ending Run::runEnd(const RunEnd& end) {
  switch (end.kind()) {
    case RunEnd::Kind::kNormal:
      return Ending::kRegular;
    case RunEnd::Kind::kStop:
      writeRaw("*Break*");
      return Ending::kPendingFailure;
    case RunEnd::Kind::kTerminate:
      writeRaw("*Break*");
      return Ending::kNoWait;
  }
  return Ending::kRegular;
}

void Run::writeRaw(std::string_view bytes) {
  try {
    console_.flush();
  } catch (...) {
  }
  environment_.writeStandardOutput(bytes);
}

// Every way out: the channels still open are closed (a close that fails
// here is reported through the fallback report unless one was written
// already, and is not tried again), then the end-of-program wait when a failure is pending and both standard
// streams are the console.
void Run::commonEnd(Ending ending) {
  try {
    files_.closeAll();
  } catch (const Failure& failure) {
    if (!fallbackWritten_) {
      Ending reported = fallback(failure);
      if (ending != Ending::kNoWait) ending = reported;
    }
  } catch (...) {
  }
  try {
    console_.flush();
    if (ending == Ending::kPendingFailure && !console_.inputRedirected() &&
        !console_.outputRedirected()) {
      environment_.writeStandardOutput("\r\nHit any key to return to system");
      environment_.waitForAnyKey();
      environment_.writeStandardOutput("\r\n");
    }
  } catch (...) {
  }
  environment_.restoreTerminal();
}

}  // namespace

int runProgram(Console& console, TextFile& files, ProgramEnvironment& environment) {
  Run run(console, files, environment);
  stepConsole = &console;
  Steps::setHook(nullptr);
  Steps::begin(130);
  Steps::setHook(&takeRequestsAtStep, kStepsPerHook);
  Ending ending = run.conversion();
  Steps::setHook(nullptr);
  run.commonEnd(ending);
  Steps::resume(0);
  return 0;
}

}  // namespace t2a
