/*
 * Maps error codes to message texts and throws codes as Failure objects. Both forms of raise build
 * a Failure, whose constructor notes the running step, and what() finds its text from the stored
 * code only when asked.
 */
#include "base/failure.h"

namespace t2a {

namespace {

struct CodeText {
  ErrorCode code;
  const char* text;
};

// Searched from the front, so the order is free but a code listed twice would show its first text.
// Codes missing here, such as 11 and 13, get the fallback text.
constexpr CodeText kCodeTexts[] = {
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {14, "Out of string space"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {errc::kInternalFault, "Internal error"},
};

}  // namespace

const char* errorMessage(ErrorCode code) noexcept {
  for (const CodeText& entry : kCodeTexts) {
    if (entry.code == code) return entry.text;
  }
  return "Unprintable error";
}

// The text is a string literal, so the pointer outlives the Failure.
const char* Failure::what() const noexcept { return errorMessage(code_); }

void raise(ErrorCode code) { throw Failure(code); }

void raise(ErrorCode code, std::string operation, std::string reason) {
  throw Failure(code, std::make_shared<const FailureCause>(
                          FailureCause{std::move(operation), std::move(reason)}));
}

}  // namespace t2a
