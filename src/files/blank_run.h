// The look-ahead past the blank lines at the end of a source: what the item
// reader would see of a run of blank bytes.
#pragma once

#include <cstddef>

#include "base/text.h"
#include "files/channels.h"

namespace t2a {

// The bytes a look-ahead for the end of the source passes over: blanks,
// tabs, line ends and the zero bytes that item reading drops.
inline bool isBlankByte(char byte) {
  return byte == ' ' || byte == '\t' || byte == kCarriageReturn || byte == kLineFeed ||
         byte == '\0';
}

// A run of blank bytes at the start of a record, as the item reader takes
// it. When anything else follows, the reader's record is one whose first
// item is empty (an incompatible record) once the run holds a line end, so
// nothing after the run's third line end is ever read; the blanks that
// begin an item are skipped; and a line longer than the longest text fails
// at its first byte too many. A look-ahead keeps only what the reader can
// see, so a long run costs no memory.
class BlankRun {
 public:
  // True when `byte` (a blank byte) must be kept for the reader.
  bool keep(char byte);

 private:
  int lineEnds_ = 0;
  bool afterCarriageReturn_ = false;
  bool itemStart_ = true;
  std::size_t lineBytes_ = 0;
};

// What a look-ahead found in a piece of the data.
enum class Ahead { kOnlyBlanks, kMore, kEnd };

// Looks at bytes that stay as they are, counting the blanks into `run`.
Ahead scanKept(BlankRun& run, const char* data, std::size_t size);

}  // namespace t2a
