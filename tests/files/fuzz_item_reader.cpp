// Fuzz target: any bytes as a source file, read item by item up to the end
// test's true, once with whole 512-byte reads and once with the short reads
// that the first byte chooses (as a pipe may give them). Both readings must
// give the same items and end the same way; an item never holds a zero byte
// or the end-of-data mark and is never longer than the longest text; the
// only failures are 5 (an item too long) and 62 (nothing left but blanks);
// every item read consumes at least one byte.
#include <cstdlib>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/support/fuzz_target.h"
#include "files/support/fake_host_files.h"
#include "files/text_file.h"

namespace t2a::test {

namespace {

struct Reading {
  std::vector<std::string> items;
  int endCode = 0;
  bool operator==(const Reading& other) const {
    return items == other.items && endCode == other.endCode;
  }
};

Reading readAll(const std::string& source, std::size_t chunk) {
  FakeHostFiles host;  // in memory
  host.readChunk = chunk;
  host.put("SOURCE.TLE", source);
  TextFile files(host);
  files.openForReading(1, "source.tle");
  Reading reading;
  Text item;
  try {
    while (!files.atEnd(1)) {
      if (reading.items.size() > source.size()) std::abort();  // no progress
      files.readItem(1, item);
      if (item.size() > static_cast<std::size_t>(kMaxTextLength)) std::abort();
      if (item.find('\0') != Text::npos || item.find('\x1A') != Text::npos) std::abort();
      reading.items.emplace_back(item);
    }
  } catch (const Failure& failure) {
    if (failure.code() != errc::kIllegalFunctionCall &&
        failure.code() != errc::kInputPastEndOfFile) {
      std::abort();
    }
    reading.endCode = failure.code();
  }
  files.closeAll();
  return reading;
}

}  // namespace

int fuzzItemReader(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = 1 + data[0] % 64;
  const std::string source(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (!(readAll(source, TextFile::kBlockSize) == readAll(source, chunk))) std::abort();
  return 0;
}

}  // namespace t2a::test

T2A_FUZZ_ENTRY(item_reader, t2a::test::fuzzItemReader)
