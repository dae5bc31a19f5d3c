// Item reading: the items of a file open for reading on a channel, its end
// tests (also past trailing blank lines), and the reads of its blocks from
// the host, which take the stop and terminate requests as the bytes pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "base/text.h"

namespace t2a {

class HostFiles;
struct FileChannel;

// The host a reader reads from, TextFile's request check (looked at when
// it runs), and the bytes read since the requests were last taken.
struct ReadingHost {
  HostFiles& files;
  const std::function<void()>& requestCheck;
  std::uint64_t bytesSinceCheck = 0;
};

class ItemReader {
 public:
  ItemReader(HostFiles& host, const std::function<void()>& requestCheck)
      : host_{host, requestCheck} {}

  // The next items into `items` in turn, the storage of each reused: the
  // blanks before an item skipped, then its text up to the end of a quoted
  // text, or up to a comma or a line end with the blanks before that end
  // dropped. 62 past the end of the data, 5 for an item longer than the
  // longest text. Only the first item when it has `stopLength` characters;
  // returns the number of items read (TextFile::readItems).
  std::size_t readItems(FileChannel& c, std::span<Text* const> items, std::size_t stopLength);
  // True when no byte is left before the end of the data.
  bool atEnd(FileChannel& c);
  // True when only blanks, tabs, carriage returns and line feeds are left
  // (TextFile::atEndPastBlanks).
  bool atEndPastBlanks(FileChannel& c);
  // TextFile::firstLine and TextFile::readBytes.
  Text firstLine(FileChannel& c, std::size_t most);
  std::size_t readBytes(FileChannel& c, char* data, std::size_t size);

  // How far firstLine looks at most, blank lines included.
  static constexpr std::size_t kLookLimit = 64 * 1024;

 private:
  ReadingHost host_;
};

}  // namespace t2a
