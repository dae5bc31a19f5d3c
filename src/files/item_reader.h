// Item reading: the items of a file open for reading on a channel, its end
// tests (also past trailing blank lines), and the reads of its blocks from
// the host, which take the stop and terminate requests as the bytes pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/text.h"

namespace t2a {

class HostFiles;
struct FileChannel;

class ItemReader {
 public:
  // `requestCheck` is TextFile's request check, looked at when it runs.
  ItemReader(HostFiles& host, const std::function<void()>& requestCheck)
      : host_(host), requestCheck_(requestCheck) {}

  // The next item into `item`, whose storage is reused: the blanks before
  // it skipped, then its text up to the end of a quoted text, or up to a
  // comma or a line end with the blanks before that end dropped. 62 past the
  // end of the data, 5 for an item longer than the longest text.
  void readItem(FileChannel& c, Text& item);
  // True when no byte is left before the end of the data.
  bool atEnd(FileChannel& c);
  // True when only blanks, tabs, carriage returns and line feeds are left
  // (TextFile::atEndPastBlanks).
  bool atEndPastBlanks(FileChannel& c);

 private:
  int takeByte(FileChannel& c);
  static void giveBack(FileChannel& c);
  std::size_t readHost(FileChannel& c, char* data, std::size_t size);
  void requireWhole(const FileChannel& c);
  void takeRequests();
  void takeRequestsWhenDue();
  bool readBlock(FileChannel& c);
  bool onlyBlanksLeft(FileChannel& c);

  [[gnu::noinline]] void readItemByteWise(FileChannel& c, Text& item);
  void collectQuoted(FileChannel& c, Text& raw);
  void collectUnquoted(FileChannel& c, Text& raw);

  HostFiles& host_;
  const std::function<void()>& requestCheck_;
  std::uint64_t bytesSinceCheck_ = 0;
};

}  // namespace t2a
