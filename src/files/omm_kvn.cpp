// OMM in KVN: "KEY = value" lines, a unit in brackets after the value,
// COMMENT lines; each CCSDS_OMM_VERS line begins a message.
#include "base/failure.h"
#include "files/omm_formats.h"

namespace t2a::omm {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The next line into `line`, without its end; false at the end of the data.
bool readLine(Bytes& bytes, std::string& line) {
  line.clear();
  if (bytes.take() < 0) return false;
  bytes.giveBack();
  const int end = bytes.appendLine(line, kLongestOmmValue + 1024);
  if (end == '\r') {
    if (const int next = bytes.take(); next >= 0 && next != '\n') bytes.giveBack();
  }
  return true;
}

}  // namespace

std::optional<OmmBreak> readKvn(ByteSource& source, OmmRecordSink& sink) {
  Bytes bytes(source);
  OmmRecord record;
  bool inMessage = false;
  std::string line;
  for (bool first = true; readLine(bytes, line); first = false) {
    // A byte order mark is no part of the first line.
    if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    const std::string_view text = withoutBlanks(line);
    if (text.empty() || text.starts_with("COMMENT")) continue;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = withoutBlanks(text.substr(0, equals));
    std::string_view value = withoutBlanks(text.substr(equals + 1));
    if (value.ends_with(']')) {
      if (const std::size_t unit = value.rfind('['); unit != std::string_view::npos) {
        value = withoutBlanks(value.substr(0, unit));
      }
    }
    if (key == "CCSDS_OMM_VERS") {
      if (inMessage) sink.record(record);
      record.clear();
      inMessage = true;
      continue;
    }
    if (value.size() > kLongestOmmValue) raise(errc::kIllegalFunctionCall);
    if (const int index = ommKeyIndex(key); index >= 0 && inMessage) record.set(index, value);
  }
  if (inMessage) sink.record(record);
  return std::nullopt;
}

}  // namespace t2a::omm
