// Sources of Orbit Mean-Elements Messages (OMM): the format a source's
// first line tells, and the records of a document in CSV, JSON, XML or
// KVN, read as they arrive, so that memory stays flat as a source grows.
// JSON is read by nlohmann-json's SAX parser, XML by Expat; CSV and KVN
// are line formats read here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/omm_record.h"

namespace t2a {

enum class SourceFormat { kElementLines, kCsv, kJson, kXml, kKvn };

// From the first line that is not blank: "[" or "{" JSON, "<" XML, a line
// of comma-separated column names with NORAD_CAT_ID and MEAN_MOTION among
// them CSV, "CCSDS_OMM_VERS =" KVN; anything else element lines.
SourceFormat sourceFormatOf(std::string_view firstLine);

// How long a first line is looked at.
inline constexpr std::size_t kFormatLineLength = 4096;

// The bytes of a document: up to `size` of them, 0 at its end.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t read(char* data, std::size_t size) = 0;
};

// Takes each record as soon as it is complete; may throw, which ends the
// reading.
class OmmRecordSink {
 public:
  virtual ~OmmRecordSink() = default;
  virtual void record(const OmmRecord& record) = 0;
};

// Why a document broke off: the line (from 1) and the parser's reason.
struct OmmBreak {
  std::uint64_t line = 0;
  std::string reason;
};

// Reads the records of a document of `format` (not kElementLines) and
// hands each to `sink`. Empty when the document is whole and well formed;
// otherwise where and why it broke off, after the records before. A value
// longer than kLongestOmmValue raises 5, a name or a token longer still
// too, and an exhausted memory 14.
std::optional<OmmBreak> readOmm(SourceFormat format, ByteSource& source, OmmRecordSink& sink);

}  // namespace t2a
