// Host errors: each errno value names a condition, and each file operation
// gives each condition its ErrorCode.
#pragma once

#include <string>
#include <string_view>

#include "base/failure.h"

namespace t2a {

enum class HostCondition {
  kMissing,           // the file (or, without better knowledge, a component) is not there
  kMissingDirectory,  // a directory of the path is not there
  kRefused,
  kIsDirectory,
  kLock,  // a lock or sharing conflict with another program
  kFull,
  kExists,
  kReadOnlyMedium,
  kNotReady,  // the drive or medium is gone
  kNoDevice,  // no such device (a terminal device without a terminal)
  kMediaType,
  kDeviceError,
  kTooManyOpen,
  kCrossDevice,
  kNameTooLong,
  kOther,
};

// A block write also stands for cutting the file to length 0, syncing and
// closing it; the put-in-place is the renames that make a finished output
// AMSAT.KEP and the previous one AMSAT.BAK.
enum class FileOperation { kOpenRead, kOpenWrite, kRead, kBlockWrite, kDelete, kPutInPlace };

HostCondition conditionOf(int error);

// A refusal closes the file and frees the channel when it comes during a
// close; a device-level failure never does.
bool isRefusal(HostCondition condition);

// directoryMissing: the path was resolved and one of its directories was
// not found, so a missing entry is a missing directory.
ErrorCode hostErrorCode(FileOperation operation, int error, bool directoryMissing = false);

// `what` names the operation and its file for the standard error ("cannot
// delete AMSAT.BAK"); the host's reason follows it there.
[[noreturn]] void raiseHostError(FileOperation operation, int error, std::string what,
                                 bool directoryMissing = false);

// How the messages name a file: a name the user gave in quotes, one of the
// program's own as it is.
std::string quoted(std::string_view name);

}  // namespace t2a
