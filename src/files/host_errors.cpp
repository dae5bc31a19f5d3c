/*
 * Turns the errno value of a failed host call into the program's error code by two table lookups:
 * errno to condition, then operation and condition to code. raiseHostError goes through both and
 * raises the result with the host's own wording. The tables are constant and no state is kept
 * between calls.
 */
#include "files/host_errors.h"

#include <cerrno>
#include <cstring>

#include "base/quoting.h"

namespace t2a {

namespace {

// Both counts come from the last enumerator, so kOther and kPutInPlace must stay last. A kCodes
// row with too few values still compiles, its missing codes being 0.
constexpr int kConditionCount = static_cast<int>(HostCondition::kOther) + 1;
constexpr int kOperationCount = static_cast<int>(FileOperation::kPutInPlace) + 1;

struct HostError {
  int error;
  HostCondition condition;
};

using enum HostCondition;

// The first match wins. EAGAIN and EWOULDBLOCK may be the same number, which does no harm while
// both give kLock.
constexpr HostError kHostErrors[] = {
    {ENOENT, kMissing},
    {ENOTDIR, kMissingDirectory},
    {EACCES, kRefused},
    {EPERM, kRefused},
    {EISDIR, kIsDirectory},
    {EAGAIN, kLock},
    {EWOULDBLOCK, kLock},
    {ETXTBSY, kLock},
    {EBUSY, kLock},
    {ENOSPC, kFull},
    {EDQUOT, kFull},
    {EFBIG, kFull},
    {EEXIST, kExists},
    {ENOTEMPTY, kExists},
    {EROFS, kReadOnlyMedium},
    {ENXIO, kNoDevice},
    {ENODEV, kNotReady},
    {ENOMEDIUM, kNotReady},
    {EMEDIUMTYPE, kMediaType},
    {EIO, kDeviceError},
    {EMFILE, kTooManyOpen},
    {ENFILE, kTooManyOpen},
    {EXDEV, kCrossDevice},
    {ENAMETOOLONG, kNameTooLong},
};

// Rows: operations in the order of FileOperation; columns: conditions in
// the order of HostCondition.
constexpr ErrorCode kCodes[kOperationCount][kConditionCount] = {
    //  miss mdir refu isdr lock full exis rofs nrdy ndev medi dev many xdev long othr
    {53, 76, 75, 75, 70, 53, 53, 70, 71, 68, 72, 57, 53, 53, 64, 53},  // open for reading
    {53, 76, 75, 75, 70, 67, 58, 70, 71, 68, 72, 57, 67, 67, 64, 67},  // open for writing
    {57, 57, 75, 75, 70, 57, 57, 70, 71, 71, 72, 57, 57, 57, 57, 57},  // block read
    {57, 57, 75, 75, 70, 61, 57, 70, 71, 71, 72, 57, 57, 57, 57, 57},  // block write
    {53, 53, 75, 75, 70, 53, 53, 70, 71, 71, 72, 57, 53, 53, 64, 53},  // delete
    {53, 76, 75, 75, 70, 61, 58, 70, 71, 71, 72, 57, 67, 74, 64, 57},  // put in place
};

}  // namespace

// Any value without a row gives kOther, 0 included, so success must be ruled out before the call.
HostCondition conditionOf(int error) {
  for (const HostError& row : kHostErrors) {
    if (row.error == error) return row.condition;
  }
  return kOther;
}

// Asks for the condition because the code is not enough: kLock and kReadOnlyMedium both give 70,
// yet only kLock is a refusal.
bool isRefusal(HostCondition condition) {
  return condition == kRefused || condition == kIsDirectory || condition == kLock;
}

ErrorCode hostErrorCode(FileOperation operation, int error, bool directoryMissing) {
  HostCondition condition = conditionOf(error);
  // ENOENT on kOpenRead gives 53, or 76 with directoryMissing; EACCES stays 75 either way.
  if (condition == kMissing && directoryMissing) condition = kMissingDirectory;
  return kCodes[static_cast<int>(operation)][static_cast<int>(condition)];
}

void raiseHostError(FileOperation operation, int error, std::string what, bool directoryMissing) {
  raise(hostErrorCode(operation, error, directoryMissing), std::move(what), std::strerror(error));
}

std::string quoted(std::string_view name) { return quotedWord(name); }

}  // namespace t2a
