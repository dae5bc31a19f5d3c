// The one failure vocabulary of the system: every failing operation throws a
// Failure carrying its ErrorCode and the step that was running when it was
// raised. Only the ErrorTrap (src/control) catches it.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "base/steps.h"

namespace t2a {

using ErrorCode = std::int16_t;

// Codes 1 to 255 are delivered to the ErrorTrap; 256 and above are internal
// faults, which end the run through the fallback report.
namespace errc {
inline constexpr ErrorCode kIllegalFunctionCall = 5;
inline constexpr ErrorCode kOverflow = 6;
inline constexpr ErrorCode kOutOfMemory = 7;
inline constexpr ErrorCode kDivisionByZero = 11;
inline constexpr ErrorCode kTypeMismatch = 13;
inline constexpr ErrorCode kOutOfStringSpace = 14;
inline constexpr ErrorCode kDeviceTimeout = 24;
inline constexpr ErrorCode kDeviceFault = 25;
inline constexpr ErrorCode kOutOfPaper = 27;
inline constexpr ErrorCode kBadFileNameOrNumber = 52;
inline constexpr ErrorCode kFileNotFound = 53;
inline constexpr ErrorCode kBadFileMode = 54;
inline constexpr ErrorCode kFileAlreadyOpen = 55;
inline constexpr ErrorCode kDeviceIoError = 57;
inline constexpr ErrorCode kFileAlreadyExists = 58;
inline constexpr ErrorCode kDiskFull = 61;
inline constexpr ErrorCode kInputPastEndOfFile = 62;
inline constexpr ErrorCode kBadFileName = 64;
inline constexpr ErrorCode kTooManyFiles = 67;
inline constexpr ErrorCode kDeviceUnavailable = 68;
inline constexpr ErrorCode kPermissionDenied = 70;
inline constexpr ErrorCode kDiskNotReady = 71;
inline constexpr ErrorCode kDiskMediaError = 72;
inline constexpr ErrorCode kRenameAcrossDisks = 74;
inline constexpr ErrorCode kPathFileAccessError = 75;
inline constexpr ErrorCode kPathNotFound = 76;
// Internal faults: never delivered to the ErrorTrap.
inline constexpr ErrorCode kInternalFault = 256;
}  // namespace errc

// What the host said of a failed operation, for the line on the standard
// error: "cannot rename AMSAT.KEP to AMSAT.BAK" and "Permission denied".
struct FailureCause {
  std::string operation;
  std::string reason;
};

class Failure : public std::exception {
 public:
  // Records the running step at the moment of the failure.
  explicit Failure(ErrorCode code) noexcept : code_(code), step_(Steps::current()) {}
  Failure(ErrorCode code, StepNumber step) noexcept : code_(code), step_(step) {}
  Failure(ErrorCode code, std::shared_ptr<const FailureCause> cause) noexcept
      : code_(code), step_(Steps::current()), cause_(std::move(cause)) {}

  ErrorCode code() const noexcept { return code_; }
  StepNumber step() const noexcept { return step_; }
  // Null when no host operation caused the failure.
  const FailureCause* cause() const noexcept { return cause_.get(); }
  const char* what() const noexcept override;

 private:
  ErrorCode code_;
  StepNumber step_;
  std::shared_ptr<const FailureCause> cause_;  // shared: copying a Failure never throws
};

[[noreturn]] void raise(ErrorCode code);
// The same with the operation that failed and the host's reason.
[[noreturn]] void raise(ErrorCode code, std::string operation, std::string reason);

// The message text of a code as the fallback report shows it; a code without
// a text of its own gives "Unprintable error".
const char* errorMessage(ErrorCode code) noexcept;

}  // namespace t2a

namespace t2a {

// Not a failure: the run ends here through the common end sequence. Thrown
// by the console when the redirected input is exhausted at a key poll
// (kNormal), on a stop request (kStop: "*Break*" and the end-of-program
// wait), and on a request from outside to terminate (kTerminate: like a stop
// but without waiting for a key; `signal` is the number of the signal that
// asked for it). Caught only in src/control.
class RunEnd {
 public:
  enum class Kind { kNormal, kStop, kTerminate };
  explicit RunEnd(Kind kind, int signal = 0) noexcept : kind_(kind), signal_(signal) {}
  Kind kind() const noexcept { return kind_; }
  int signal() const noexcept { return signal_; }

 private:
  Kind kind_;
  int signal_;
};

}  // namespace t2a
