#include "control/program.h"

#include <new>
#include <optional>

#include "base/failure.h"
#include "base/quoting.h"
#include "base/steps.h"
#include "control/conversion_driver.h"
#include "control/error_trap.h"
#include "files/own_files.h"

namespace t2a {

namespace {

Keyboard* stepConsole = nullptr;

// While no request is pending, the console's own work at a step start (a
// look at the clock, and the keyboard read when 20 ms have passed) is done
// once every this many steps, about once per 50 records with checksums on
// and per 100 without: still far more often than every 20 ms wherever the
// run does not wait, even on a slow single-board computer, and seldom
// enough that a block is rarely written step by step because the hook is
// due within it.
constexpr int kStepsPerHook = 16384;

// Installed at step 130: the keyboard's control requests are taken at a step
// start once every kStepsPerHook steps, and at the next one after a request
// was set.
void takeRequestsAtStep() { stepConsole->takeRequests(); }

enum class Ending { kRegular, kPendingFailure, kNoWait };

class Run {
 public:
  Run(Keyboard& console, TextFile& files, ProgramEnvironment& environment,
      const RunOptions& options)
      : console_(console),
        files_(files),
        environment_(environment),
        quiet_(options.quiet),
        driver_(console, files, options),
        trap_(console, files, driver_) {}

  Ending conversion();
  void commonEnd(Ending ending);
  // The exit status, and the line for the standard error when it is 1.
  int status() const;
  void reportStatus();

 private:
  Ending fallback(const Failure& failure);
  Ending runEnd(const RunEnd& end);
  void writeRaw(std::string_view bytes, bool lineOpen);
  // The reason for status 1: the first one given is kept, while a report
  // replaces any reason before it (the fallback after the one of step
  // 3030 is the one that counts).
  void failUnlessFailed(std::string why);
  void failAsReported(const Failure& failure);
  // A stop or a request to terminate: its status wins over a failure.
  void requested(int status) { reason_.requestStatus = status; }
  void stopUnlessRequested();
  void nothingConverted();
  void rememberMissingSource(const Failure& failure);
  void takeLateRequests();
  void endAtLineStart();

  Keyboard& console_;
  TextFile& files_;
  ProgramEnvironment& environment_;
  bool quiet_;
  ConversionDriver driver_;
  ErrorTrap trap_;
  // Why the run ends as it does: a request's status, else status 1 with
  // the failure's reason when there is one.
  struct ExitReason {
    int requestStatus = 0;  // 130, or 128 and the signal's number
    std::string failure;    // for the standard error; empty: no failure
  };
  // Bytes written to the standard output past the screen model.
  enum class Raw { kNone, kLineEnded, kLineOpen };

  ExitReason reason_;
  Raw raw_ = Raw::kNone;
  bool fallbackWritten_ = false;
  bool cutFailed_ = false;     // the output could not be cut back to whole blocks
  std::string missingSource_;  // the source not found, while the dialogue asks again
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
      if (driver_.endedIncompatible()) {
        const std::string& cause = driver_.incompatibleCause();
        failUnlessFailed(cause.empty() ? "incompatible file" : "incompatible file: " + cause);
      }
      nothingConverted();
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
      if (from == 170 && failure.step() == 330) rememberMissingSource(failure);
    } catch (const Failure& again) {
      return fallback(again);
    } catch (const RunEnd& end) {
      return runEnd(end);
    } catch (...) {
      return fallback(Failure(errc::kInternalFault));
    }
    if (from == kEnd) {
      failAsReported(failure);
      return Ending::kRegular;
    }
  }
}

Ending Run::fallback(const Failure& failure) {
  fallbackWritten_ = true;
  failAsReported(failure);
  writeRaw(ErrorTrap::fallbackReport(failure.code(), failure.step()), false);
  return Ending::kPendingFailure;
}

// The input running out at a key poll ends the run quietly; that is a
// success only once the conversion is done.
Ending Run::runEnd(const RunEnd& end) {
  switch (end.kind()) {
    case RunEnd::Kind::kNormal:
      if (!driver_.allDoneWritten()) failUnlessFailed("input ended before the conversion");
      nothingConverted();
      return Ending::kRegular;
    case RunEnd::Kind::kStop:
      requested(exitstatus::kStopped);
      writeRaw("*Break*", true);
      return Ending::kPendingFailure;
    case RunEnd::Kind::kTerminate:
      requested(exitstatus::kSignalBase + end.signal());
      writeRaw("*Break*", true);
      return Ending::kNoWait;
  }
  return Ending::kRegular;
}

void Run::writeRaw(std::string_view bytes, bool lineOpen) {
  try {
    console_.flush();
  } catch (...) {
  }
  environment_.writeStandardOutput(bytes);
  raw_ = lineOpen ? Raw::kLineOpen : Raw::kLineEnded;
}

void Run::failUnlessFailed(std::string why) {
  if (reason_.failure.empty()) reason_.failure = std::move(why);
}

void Run::stopUnlessRequested() {
  if (reason_.requestStatus == 0) reason_.requestStatus = exitstatus::kStopped;
}

// "All done" after a source that gave no block is no success: a job must
// not hand on an empty AMSAT.KEP.
void Run::nothingConverted() {
  if (!driver_.allDoneWritten() || driver_.convertedAny()) return;
  std::string why = "no element set converted from " + quotedWord(driver_.sourceName());
  if (const std::uint64_t skipped = driver_.skipped(); skipped > 0) {
    why += " (" + std::to_string(skipped) + (skipped == 1 ? " record" : " records") + " skipped)";
  }
  failUnlessFailed(std::move(why));
}

// The source was not found and the dialogue began again: when the input
// then ends at the prompt, that missing file is the reason to give.
void Run::rememberMissingSource(const Failure& failure) {
  missingSource_ = "cannot open the source " + quotedWord(driver_.sourceName());
  if (const FailureCause* cause = failure.cause()) missingSource_ += ": " + cause->reason;
}

// The report names the code with its message and the step, and the host
// operation that failed with the host's reason.
void Run::failAsReported(const Failure& failure) {
  std::string& why = reason_.failure;
  if (failure.step() == 280 && failure.code() == errc::kInputPastEndOfFile) {
    if (!missingSource_.empty()) {
      why = missingSource_;
      return;
    }
    if (const Text& word = driver_.unknownSwitch(); !word.empty()) {
      why = "unknown switch '" + word + "' (use /CKS or /NCS)";
      return;
    }
  }
  why = "error " + std::to_string(failure.code()) + " (" + errorMessage(failure.code()) +
        ") at step " + std::to_string(failure.step());
  if (const FailureCause* cause = failure.cause()) {
    why += ": " + cause->operation;
    if (!cause->reason.empty()) why += ": " + cause->reason;
  }
}

// A request to terminate that came during the end sequence, or a stop that
// nothing took, still gives its status.
void Run::takeLateRequests() {
  ControlRequests& requests = console_.requests();
  if (const int signal = requests.terminate.exchange(0); signal != 0) {
    requested(exitstatus::kSignalBase + signal);
  } else if (requests.stop.exchange(0) != 0) {
    stopUnlessRequested();
  }
}

// On a terminal the shell's prompt must start a line of its own; a quiet
// redirected output ends with a line end too.
void Run::endAtLineStart() {
  bool lineOpen = raw_ == Raw::kLineOpen;
  if (console_.outputRedirected()) {
    if (!quiet_) return;
    if (raw_ == Raw::kNone) lineOpen = !console_.streamAtLineStart();
  } else if (raw_ == Raw::kNone) {
    lineOpen = console_.model().column() != 1;
  }
  if (lineOpen) {
    environment_.writeStandardOutput("\r\n");
    raw_ = Raw::kLineEnded;
  }
}

int Run::status() const {
  if (cutFailed_ || trap_.cutFailed()) return exitstatus::kFailed;
  if (reason_.requestStatus != 0) return reason_.requestStatus;
  return reason_.failure.empty() ? exitstatus::kDone : exitstatus::kFailed;
}

// Goes to the standard error so that a job's mail shows the failure even
// when the output goes to a log; on the screen's terminal it is the last
// line the user sees, written after the terminal was put back.
void Run::reportStatus() {
  const std::optional<std::uint64_t> blocks = files_.own().blocksLeftInPart();
  const std::string left = blocks ? "the " + std::to_string(*blocks) +
                                        " complete blocks converted are left in AMSAT.KEP.part"
                                  : std::string();
  const bool failedRun = status() == exitstatus::kFailed;
  if (!failedRun && (left.empty() || reason_.requestStatus == 0)) return;
  constexpr std::string_view kNotCut =
      "AMSAT.KEP could not be cut back to its last complete block; the output is left in "
      "AMSAT.KEP.part";
  const bool cutFailed = cutFailed_ || trap_.cutFailed();
  std::string why;
  if (failedRun) {
    const std::string& failure = reason_.failure;
    why = failure.empty() ? std::string(kNotCut) : failure;
    if (cutFailed && !failure.empty()) why += "; " + std::string(kNotCut);
    if (!left.empty() && !cutFailed) why += "; " + left;
  } else {
    why = left;  // after a stop or a request to terminate
  }
  environment_.writeStandardError("tle2amsat: " + why + "\n");
}

// Every way out: the channels still open are closed (a close that fails
// here is reported through the fallback report unless one was written
// already, and is not tried again), then the end-of-program wait when a
// failure is pending and both standard streams are the console, and on a
// terminal a line end when the cursor is not at the start of a line.
void Run::commonEnd(Ending ending) {
  // An output still kept to whole blocks here was left by a failure or a
  // request: it ends after its last whole block. After the cut, nothing
  // waits in it, so that no close below writes to it again.
  if (!files_.cutToWholeBlocks()) cutFailed_ = true;
  try {
    files_.closeAll();
  } catch (const Failure& failure) {
    if (!fallbackWritten_) {
      Ending reported = fallback(failure);
      if (ending != Ending::kNoWait) ending = reported;
    }
  } catch (const RunEnd& end) {
    // A request during a close that waited: its status, and no more waiting.
    if (end.kind() == RunEnd::Kind::kTerminate) {
      requested(exitstatus::kSignalBase + end.signal());
      ending = Ending::kNoWait;
    } else {
      stopUnlessRequested();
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
      if (raw_ == Raw::kLineOpen) raw_ = Raw::kLineEnded;
    }
    takeLateRequests();
    endAtLineStart();
  } catch (...) {
  }
  environment_.restoreTerminal();
}

}  // namespace

int runProgram(Keyboard& console, TextFile& files, ProgramEnvironment& environment,
               const RunOptions& options) {
  Run run(console, files, environment, options);
  stepConsole = &console;
  Steps::setHook(nullptr);
  Steps::begin(130);
  Steps::setHook(&takeRequestsAtStep, kStepsPerHook);
  // Item reading, the end test and the waits of the file layer take the
  // requests too, between step starts.
  files.setRequestCheck([&console] { console.takeRequestsNow(); });
  Ending ending = run.conversion();
  Steps::setHook(nullptr);
  run.commonEnd(ending);
  files.setRequestCheck(nullptr);
  run.reportStatus();
  Steps::resume(0);
  return run.status();
}

}  // namespace t2a
