// OMM in CSV: a header of column names, then one record a row. Fields as
// RFC 4180 quotes them; columns found by their names, in any order, the
// others ignored.
#include <array>
#include <string>
#include <vector>

#include "base/failure.h"
#include "files/omm_formats.h"

namespace t2a::omm {

namespace {

// The columns a record cannot do without.
constexpr std::array kNeededColumns = {
    OmmKey::kNoradCatId,    OmmKey::kEpoch,        OmmKey::kMeanMotion,      OmmKey::kEccentricity,
    OmmKey::kInclination,   OmmKey::kRaOfAscNode,  OmmKey::kArgOfPericenter, OmmKey::kMeanAnomaly,
    OmmKey::kMeanMotionDot, OmmKey::kElementSetNo, OmmKey::kRevAtEpoch,
};

enum class FieldEnd { kComma, kLineEnd, kData };

// The size is checked before the byte is added, so a field never holds more than kLongestOmmValue
// bytes, the same limit the calls of appendUntilAny keep.
void append(std::string& field, int byte) {
  if (field.size() >= kLongestOmmValue) raise(errc::kIllegalFunctionCall);
  field.push_back(static_cast<char>(byte));
}

// Reads rows field by field. The first row that is not blank fills keyOfColumn_, which then sends
// each later field straight into its place in record_.
class CsvReader {
 public:
  CsvReader(ByteSource& source, OmmRecordSink& sink) : bytes_(source), sink_(sink) {}

  std::optional<OmmBreak> read() {
    bool header = true;
    for (;;) {
      // line_ moves on inside a row when a quoted field spans lines, so the row's first line is
      // kept for the break.
      const std::uint64_t rowLine = line_;
      std::size_t column = 0;
      bool blank = true;
      FieldEnd end;
      do {
        // A value is read where the record keeps it.
        const int key = header || column >= keyOfColumn_.size() ? -1 : keyOfColumn_[column];
        // Header names, ignored columns and fields beyond the header's last column share field_
        // and are overwritten by the next one.
        std::string& field = key >= 0 ? record_.values[static_cast<std::size_t>(key)] : field_;
        if (!readField(field, end)) return OmmBreak{rowLine, "a quoted field is not closed"};
        if (header && column == 0 && field.starts_with("\xEF\xBB\xBF")) field.erase(0, 3);
        // Only a row of a single unquoted field of spaces and tabs is blank; a row of "," or of an
        // empty quoted field is not.
        blank =
            blank && column == 0 && !quoted_ && field.find_first_not_of(" \t") == std::string::npos;
        if (header && column == kMostColumns) {
          return OmmBreak{rowLine, "more than " + std::to_string(kMostColumns) + " columns"};
        }
        if (header) keyOfColumn_.push_back(ommKeyIndex(columnNameOf(field)));
        // The bit is set for an empty field too: it tells that the row had the column, not that it
        // had a value.
        if (key >= 0) record_.given |= 1U << key;
        ++column;
      } while (end == FieldEnd::kComma);
      if (!blank && header) {
        if (auto missing = missingColumn()) return OmmBreak{rowLine, *missing};
        header = false;
      } else if (!blank) {
        sink_.record(record_);
      } else if (header) {
        // A blank row before the header has left one entry here, which would shift every column by
        // one.
        keyOfColumn_.clear();
      }
      record_.clear();
      // Tested after the record is handed on, so a last row without a line end still counts.
      if (end == FieldEnd::kData) return std::nullopt;
    }
  }

 private:
  // One field into `field`; false when a quoted one is not closed.
  bool readField(std::string& field, FieldEnd& end) {
    field.clear();
    quoted_ = false;
    int byte = bytes_.take();
    if (byte == '"') {
      quoted_ = true;
      for (;;) {
        // A line end within quotes belongs to the value; it is a stop only so that line_ can count
        // it.
        byte = bytes_.appendUntilAny(StopBytes<'"', '\n'>{}, field, kLongestOmmValue);
        if (byte < 0) return false;
        if (byte == '\n') {
          ++line_;
          append(field, byte);
          continue;
        }
        byte = bytes_.take();
        // A doubled quote stands for one and the field goes on: "a""b" gives a"b. After any other
        // byte the field is closed, and that byte is handled below.
        if (byte != '"') break;
        append(field, byte);
      }
    } else if (byte >= 0 && byte != ',' && byte != '\r' && byte != '\n') {
      append(field, byte);
      byte = bytes_.appendUntilAny(StopBytes<',', '\r', '\n'>{}, field, kLongestOmmValue);
    }
    // An unquoted field arrives here with its stop already taken and ends in the first pass. After
    // a closing quote, the bytes up to the next comma or line end are added to the value: "ab"c
    // gives abc.
    for (;; byte = bytes_.take()) {
      if (byte < 0) {
        end = FieldEnd::kData;
        return true;
      }
      if (byte == ',') {
        end = FieldEnd::kComma;
        return true;
      }
      if (byte == '\r' || byte == '\n') {
        if (byte == '\r') {
          // "\r\n" is one line end; any other byte belongs to the next row. At the end of the data
          // nothing was taken, so nothing may be given back.
          if (const int next = bytes_.take(); next >= 0 && next != '\n') bytes_.giveBack();
        }
        ++line_;
        end = FieldEnd::kLineEnd;
        return true;
      }
      append(field, byte);
    }
  }

  static std::string_view columnNameOf(std::string_view name) {
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
  }

  std::optional<std::string> missingColumn() const {
    for (const OmmKey key : kNeededColumns) {
      bool found = false;
      for (const int k : keyOfColumn_) found = found || k == static_cast<int>(key);
      if (!found) return "no column " + std::string(kOmmKeyNames[static_cast<std::size_t>(key)]);
    }
    return std::nullopt;
  }

  Bytes bytes_;
  OmmRecordSink& sink_;
  OmmRecord record_;
  std::string field_;
  bool quoted_ = false;
  std::vector<int> keyOfColumn_;
  std::uint64_t line_ = 1;
};

}  // namespace

std::optional<OmmBreak> readCsv(ByteSource& source, OmmRecordSink& sink) {
  return CsvReader(source, sink).read();
}

}  // namespace t2a::omm
