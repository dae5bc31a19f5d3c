// OMM in JSON: an array of objects, one record each (or one object alone),
// read by nlohmann-json's SAX parser from the source as it arrives. A
// number's value is the text the parser hands over, never its double.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "base/failure.h"
#include "files/omm_formats.h"

namespace t2a::omm {

namespace {

// The source's bytes for the parser, through SourceIterator. Bytes that
// pass without a value or a key reaching the handler are counted: a token
// longer than kLongestToken is refused before the parser holds it (and
// before a number too long is its overflow). The bytes up to `stop_` (the
// block's end, or the first a token may not take) are taken without a
// check.
class SourceBuffer {
  // memchr finds the few line ends of a block fast.
  static std::uint64_t lineEnds(const char* from, const char* end) {
    std::uint64_t count = 0;
    while (const void* found = std::memchr(from, '\n', static_cast<std::size_t>(end - from))) {
      ++count;
      from = static_cast<const char*>(found) + 1;
    }
    return count;
  }

 public:
  explicit SourceBuffer(ByteSource& source) : source_(source) {}
  void event() {
    eventAt_ = taken_ + static_cast<std::uint64_t>(at_ - block_);
    setStop();
  }

  bool atEnd() { return at_ == stop_ && !more(); }
  const char& current() const { return *at_; }
  void advance() { ++at_; }
  // The line of the byte last taken, from 1 (line ends are counted a block
  // at a time, only when asked).
  std::uint64_t line() const { return linesBefore_ + lineEnds(block_, at_) + 1; }

 private:
  // At `stop_`: whether there is a byte to take; raises 5 when a token may
  // not take it.
  bool more() {
    if (at_ == block_ + fill_) {
      linesBefore_ += lineEnds(block_, block_ + fill_);
      taken_ += fill_;
      fill_ = source_.read(block_, sizeof block_);
      at_ = block_;
      if (fill_ == 0) {
        stop_ = at_;
        return false;
      }
      setStop();
      if (at_ != stop_) return true;
    }
    raise(errc::kIllegalFunctionCall);
  }
  void setStop() {
    const std::uint64_t last = eventAt_ + kLongestToken;  // the first byte not taken
    const std::uint64_t end = taken_ + fill_;
    stop_ = block_ + (std::min(last, end) - std::min(last, taken_));
  }

  ByteSource& source_;
  char block_[4096];
  std::size_t fill_ = 0;
  const char* at_ = block_;
  const char* stop_ = block_;
  std::uint64_t taken_ = 0;        // the bytes of the blocks before this one
  std::uint64_t eventAt_ = 0;      // where the last value or key was handed over
  std::uint64_t linesBefore_ = 0;  // in the blocks before this one
};

// An input iterator over a SourceBuffer; the default one is its end. (Not
// a stream: a stream's locale would cost more memory than the reading.)
class SourceIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  SourceIterator() = default;
  explicit SourceIterator(SourceBuffer& buffer) : buffer_(&buffer) {}
  reference operator*() const { return buffer_->current(); }
  SourceIterator& operator++() {
    buffer_->advance();
    return *this;
  }
  bool operator==(const SourceIterator& other) const { return atEnd() == other.atEnd(); }

 private:
  bool atEnd() const { return buffer_ == nullptr || buffer_->atEnd(); }
  SourceBuffer* buffer_ = nullptr;
};

class JsonRecords {
 public:
  using json = nlohmann::json;
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  JsonRecords(OmmRecordSink& sink, SourceBuffer& buffer) : sink_(sink), buffer_(buffer) {}

  bool null() { return value(std::nullopt); }
  bool boolean(bool b) { return value(b ? "true" : "false"); }
  bool number_integer(number_integer_t n) { return value(std::to_string(n)); }
  bool number_unsigned(number_unsigned_t n) { return value(std::to_string(n)); }
  bool number_float(number_float_t, const string_t& text) { return value(text); }
  bool string(string_t& text) { return value(text); }
  bool binary(binary_t&) { return value(std::nullopt); }

  bool start_object(std::size_t) {
    buffer_.event();
    if (++depth_ > kDeepestNesting) return tooDeep();
    // A record is an object of the top array, or the top object.
    if (recordDepth_ == 0 && (depth_ == 1 || (depth_ == 2 && topIsArray_))) {
      recordDepth_ = depth_;
      record_.clear();
    }
    key_ = -1;
    return true;
  }
  bool end_object() {
    buffer_.event();
    if (depth_ == recordDepth_) {
      recordDepth_ = 0;
      sink_.record(record_);
    }
    --depth_;
    key_ = -1;
    return true;
  }
  bool start_array(std::size_t) {
    buffer_.event();
    if (++depth_ > kDeepestNesting) return tooDeep();
    if (depth_ == 1) topIsArray_ = true;
    key_ = -1;
    return true;
  }
  bool end_array() {
    buffer_.event();
    --depth_;
    return true;
  }
  bool key(string_t& name) {
    buffer_.event();
    key_ = depth_ == recordDepth_ ? ommKeyIndex(name) : -1;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    // "[json.exception.parse_error.101] parse error at line 3, column 1:
    // syntax error ...": the line, and the reason after the place.
    const std::string what = error.what();
    const std::size_t reason = what.find(": ");
    broke_.reason = reason == std::string::npos ? what : what.substr(reason + 2);
    constexpr std::string_view kAtLine = "at line ";
    if (std::size_t at = what.find(kAtLine); at != std::string::npos) {
      for (at += kAtLine.size(); at < what.size() && what[at] >= '0' && what[at] <= '9'; ++at) {
        broke_.line = broke_.line * 10 + static_cast<std::uint64_t>(what[at] - '0');
      }
    }
    return false;
  }
  OmmBreak& broke() { return broke_; }

 private:
  bool tooDeep() {
    broke_ = {buffer_.line(), "nested deeper than " + std::to_string(kDeepestNesting) + " levels"};
    return false;
  }
  bool value(std::optional<std::string_view> text) {
    buffer_.event();
    if (text && key_ >= 0 && depth_ == recordDepth_) {
      if (text->size() > kLongestOmmValue) raise(errc::kIllegalFunctionCall);
      record_.set(key_, *text);
    }
    key_ = -1;
    return true;
  }

  OmmRecordSink& sink_;
  SourceBuffer& buffer_;
  OmmRecord record_;
  int depth_ = 0;
  int recordDepth_ = 0;  // 0 outside a record
  int key_ = -1;
  bool topIsArray_ = false;
  OmmBreak broke_;
};

}  // namespace

std::optional<OmmBreak> readJson(ByteSource& source, OmmRecordSink& sink) {
  SourceBuffer buffer(source);
  JsonRecords records(sink, buffer);
  if (nlohmann::json::sax_parse(SourceIterator(buffer), SourceIterator(), &records)) {
    return std::nullopt;
  }
  return std::move(records.broke());
}

}  // namespace t2a::omm
