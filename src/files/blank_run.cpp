#include "files/blank_run.h"

namespace t2a {

bool BlankRun::keep(char byte) {
  if (lineEnds_ >= 3) return false;
  if (byte == '\0') {
    // Dropped by the reader, but it still parts a CR from the LF after it
    // and ends the blanks an item skips: the first one that does either is
    // kept, the rest change nothing.
    const bool matters = afterCarriageReturn_ || itemStart_;
    afterCarriageReturn_ = false;
    itemStart_ = false;
    return matters;
  }
  const bool afterCarriageReturn = afterCarriageReturn_;
  afterCarriageReturn_ = byte == kCarriageReturn;
  if (byte == kCarriageReturn || (byte == kLineFeed && !afterCarriageReturn)) {
    ++lineEnds_;
    itemStart_ = true;
    lineBytes_ = 0;
    return true;
  }
  if (byte == kLineFeed) return true;
  if (byte == ' ' && itemStart_) return false;
  itemStart_ = false;
  return ++lineBytes_ <= static_cast<size_t>(kMaxTextLength) + 1;
}
// Looks at bytes that stay as they are, counting the blanks into `run`.
Ahead scanKept(BlankRun& run, const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == kEndOfDataMark) return Ahead::kEnd;
    if (!isBlankByte(data[i])) return Ahead::kMore;
    run.keep(data[i]);
  }
  return Ahead::kOnlyBlanks;
}

}  // namespace t2a
