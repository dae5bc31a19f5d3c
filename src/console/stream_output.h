// The redirected standard output: the console's bytes kept in a buffer and
// sent in blocks of a few KiB, and the column the fit rule counts on it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/byte_lanes.h"
#include "console/seams.h"

namespace t2a {

class StreamOutput {
 public:
  // Sent in blocks of about this size.
  static constexpr std::size_t kBlock = 4096;

  // `width`: the columns of the fit rule.
  StreamOutput(StandardStreams& host, long width) : host_(host), width_(width) {}
  StreamOutput(const StreamOutput&) = delete;
  StreamOutput& operator=(const StreamOutput&) = delete;

  // The column as the fit rule counts it (1 when that lies beyond the width).
  long column() const { return column_ > width_ ? 1 : column_; }
  bool atLineStart() const { return column_ == 1; }

  // The fit rule: a line end first when `length` bytes do not fit on what
  // is left of a line that is not empty.
  void fit(std::size_t length) {
    const long cellsLeft = width_ + 1 - column_;
    if (static_cast<long>(length) > cellsLeft && column_ != 1) lineEnd();
  }

  // Writes `bytes`; a byte above CR takes one column, a tab moves to the
  // next multiple of 8 columns, CR and LF back to column 1.
  void write(std::string_view bytes) {
    long column = column_;
    if (allAboveCarriageReturn(bytes)) {
      column_ = column + static_cast<long>(bytes.size());
      append(bytes);
      return;
    }
    for (const char byte : bytes) {
      if (static_cast<unsigned char>(byte) > '\r') {
        ++column;
      } else if (byte == '\t') {
        column = (column - 1) / 8 * 8 + 9;
      } else if (byte == '\r' || byte == '\n') {
        column = 1;
      } else {
        ++column;
      }
    }
    column_ = column;
    append(bytes);
  }

  // Writes `shown`, what `length` bytes of text look like on a dumb
  // terminal: one column each.
  void writeShown(std::string_view shown, std::size_t length) {
    column_ += static_cast<long>(length);
    append(shown);
  }

  // CR LF; the column is 1 after.
  void lineEnd() {
    column_ = 1;
    append("\r\n");
  }

  // Writes `bytes` without moving the column: the echo of an entry, a bell.
  void append(std::string_view bytes) {
    if (bytes.size() > buffer_.size() - unsent_) grow(bytes.size());
    copyShort(buffer_.data() + unsent_, bytes.data(), bytes.size());
    unsent_ += bytes.size();
    if (unsent_ >= kBlock) send();
  }

  // Sends the bytes not yet sent.
  void send();

 private:
  void grow(std::size_t more);

  StandardStreams& host_;
  long width_;
  long column_ = 1;
  // The bytes not yet sent: the first unsent_ bytes of the buffer, whose
  // size is its room.
  std::string buffer_;
  std::size_t unsent_ = 0;
};

}  // namespace t2a
