/*
 * Tells a source's format from one line and hands the document to the reader of that format. The
 * tests run from the cheapest, a look at the first character, to the split of the whole line into
 * column names, and a line that passes none of them is taken as element lines. readOmm passes on
 * the reader's result and turns an exhausted memory into the program's own error.
 */
#include "files/omm_reader.h"

#include <new>

#include "base/failure.h"
#include "files/omm_formats.h"

namespace t2a {

namespace {

std::string_view withoutBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Without this, substr would throw on a text of blanks only.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A column name of a CSV header, its quotes removed.
std::string_view columnName(std::string_view field) {
  field = withoutBlanks(field);
  // The size test keeps a lone quote from being taken as both the opening and the closing one.
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    field = field.substr(1, field.size() - 2);
  }
  return field;
}

bool isCsvHeader(std::string_view line) {
  bool catalogue = false;
  bool motion = false;
  // The last name has no comma after it: comma becomes the line's size and start one more, which
  // ends the loop.
  for (std::size_t start = 0; start <= line.size();) {
    std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) comma = line.size();
    const std::string_view name = columnName(line.substr(start, comma - start));
    catalogue = catalogue || name == "NORAD_CAT_ID";
    motion = motion || name == "MEAN_MOTION";
    start = comma + 1;
  }
  return catalogue && motion;
}

}  // namespace

SourceFormat sourceFormatOf(std::string_view line) {
  // A byte order mark is no part of the line.
  if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  if (line.empty()) return SourceFormat::kElementLines;
  if (line.front() == '[' || line.front() == '{') return SourceFormat::kJson;
  if (line.front() == '<') return SourceFormat::kXml;
  if (constexpr std::string_view kVersion = "CCSDS_OMM_VERS"; line.starts_with(kVersion)) {
    if (withoutBlanks(line.substr(kVersion.size())).starts_with('=')) return SourceFormat::kKvn;
  }
  if (isCsvHeader(line)) return SourceFormat::kCsv;
  return SourceFormat::kElementLines;
}

std::optional<OmmBreak> readOmm(SourceFormat format, ByteSource& source, OmmRecordSink& sink) {
  try {
    switch (format) {
      case SourceFormat::kCsv:
        return omm::readCsv(source, sink);
      case SourceFormat::kJson:
        return omm::readJson(source, sink);
      case SourceFormat::kXml:
        return omm::readXml(source, sink);
      case SourceFormat::kKvn:
        return omm::readKvn(source, sink);
      case SourceFormat::kElementLines:
        // Element lines have no reader here, so this format falls through to the internal fault
        // below.
        break;
    }
  } catch (const std::bad_alloc&) {
    raise(errc::kOutOfStringSpace);
  }
  raise(errc::kInternalFault);
}

}  // namespace t2a
