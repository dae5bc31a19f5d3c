// Fuzz target: any bytes as an OMM document of the format its first line
// tells (CSV when it tells none), read whole and read in pieces of the size
// the first byte chooses. Both readings must give the same records and end
// the same way; no value is longer than the longest kept; the only failure
// is 5 (a value or a token too long).
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/support/fuzz_target.h"
#include "files/omm_reader.h"
#include "files/support/piece_source.h"

namespace t2a::test {

namespace {

struct Reading : OmmRecordSink {
  std::vector<std::string> records;
  std::string end;
  void record(const OmmRecord& record) override {
    std::string all;
    for (int i = 0; i < kOmmKeyCount; ++i) {
      if (!(record.given >> i & 1U)) continue;
      const Text& value = record.values[static_cast<std::size_t>(i)];
      if (value.size() > kLongestOmmValue + 1024) std::abort();
      all += std::to_string(i) + "=" + value + ";";
    }
    records.push_back(all);
  }
  bool operator==(const Reading& other) const {
    return records == other.records && end == other.end;
  }
};

Reading readAll(SourceFormat format, const std::string& document, std::size_t piece) {
  PieceSource source(document, piece);
  Reading reading;
  try {
    const auto broke = readOmm(format, source, reading);
    reading.end = broke ? std::to_string(broke->line) + ": " + broke->reason : "whole";
  } catch (const Failure& failure) {
    if (failure.code() != errc::kIllegalFunctionCall) std::abort();
    reading.end = "5";
  }
  return reading;
}

}  // namespace

int fuzzOmmReader(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string document(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t lineEnd = std::min(document.find_first_of("\r\n"), document.size());
  SourceFormat format = sourceFormatOf(document.substr(0, lineEnd));
  if (format == SourceFormat::kElementLines) format = SourceFormat::kCsv;
  const Reading whole = readAll(format, document, 4096);
  const Reading pieces = readAll(format, document, 1 + data[0] % 16);
  // A piece's end may come inside a token the whole reading sees at once;
  // the records and the end must not depend on it.
  if (!(whole == pieces)) std::abort();
  return 0;
}

}  // namespace t2a::test

T2A_FUZZ_ENTRY(omm_reader, t2a::test::fuzzOmmReader)
