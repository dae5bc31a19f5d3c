// The readers of each OMM format, private to src/files (readOmm chooses).
#pragma once

#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "base/byte_lanes.h"
#include "base/failure.h"
#include "files/omm_reader.h"

namespace t2a::omm {

std::optional<OmmBreak> readCsv(ByteSource& source, OmmRecordSink& sink);
std::optional<OmmBreak> readKvn(ByteSource& source, OmmRecordSink& sink);
std::optional<OmmBreak> readJson(ByteSource& source, OmmRecordSink& sink);
std::optional<OmmBreak> readXml(ByteSource& source, OmmRecordSink& sink);

// Bytes without a value, a key or a line end that could end one: more than
// a value's worth (and some room for what surrounds it) is refused with 5.
inline constexpr std::size_t kLongestToken = kLongestOmmValue + 4096;

// Deeper nesting (JSON, XML) or more columns (CSV) than any OMM document
// has: a hostile document, which would make the parsers' memory grow.
inline constexpr int kDeepestNesting = 64;
inline constexpr std::size_t kMostColumns = 1024;

// The bytes of a source taken one at a time, a block read when needed.
class Bytes {
 public:
  explicit Bytes(ByteSource& source) : source_(source) {}
  // The next byte, or -1 at the end.
  int take() {
    if (position_ == fill_ && !refill()) return -1;
    return static_cast<unsigned char>(block_[position_++]);
  }
  void giveBack() { --position_; }
  // Appends to `out` the bytes before the next of `stops` (found by
  // `isStop`), which is taken and returned; -1 at the end. A text that
  // would grow beyond `most` raises 5.
  template <typename IsStop>
  int appendUntil(std::string& out, std::size_t most, IsStop isStop) {
    for (;;) {
      if (position_ == fill_ && !refill()) return -1;
      std::size_t end = position_;
      while (end < fill_ && !isStop(block_[end])) ++end;
      if (out.size() + (end - position_) > most) raise(errc::kIllegalFunctionCall);
      out.append(block_ + position_, end - position_);
      position_ = end;
      if (end < fill_) return static_cast<unsigned char>(block_[position_++]);
    }
  }

  // As appendUntil, the stops being `Stops`, looked for sixteen bytes at
  // a time. A fast path: appendUntil costs 350 more instructions per
  // record of CSV.
  template <char... Stops>
  int appendUntilAny(StopBytes<Stops...> stops, std::string& out, std::size_t most) {
    for (;;) {
      if (position_ == fill_ && !refill()) return -1;
      std::size_t end = position_;
      for (;; end += 16) {
        if (end + 16 > fill_) {
          while (end < fill_ && ((block_[end] != Stops) && ...)) ++end;
          break;
        }
        if (const unsigned hits = stopMask(stops, block_ + end); hits != 0) {
          end += static_cast<std::size_t>(std::countr_zero(hits));
          break;
        }
      }
      if (out.size() + (end - position_) > most) raise(errc::kIllegalFunctionCall);
      out.append(block_ + position_, end - position_);
      position_ = end;
      if (end < fill_) return static_cast<unsigned char>(block_[position_++]);
    }
  }
  // As appendUntil, the stops being the line ends "\n" and "\r". A fast
  // path: memchr finds a line's end for a fraction of what looking at
  // each byte costs (1,850 instructions per record of KVN).
  int appendLine(std::string& out, std::size_t most) {
    for (;;) {
      if (position_ == fill_ && !refill()) return -1;
      const char* const from = block_ + position_;
      const std::size_t size = fill_ - position_;
      const void* const newline = std::memchr(from, '\n', size);
      std::size_t run =
          newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - from) : size;
      if (const void* const ret = std::memchr(from, '\r', run)) {
        run = static_cast<std::size_t>(static_cast<const char*>(ret) - from);
      }
      if (out.size() + run > most) raise(errc::kIllegalFunctionCall);
      out.append(from, run);
      position_ += run;
      if (position_ < fill_) return static_cast<unsigned char>(block_[position_++]);
    }
  }

 private:
  bool refill() {
    fill_ = source_.read(block_, sizeof block_);
    position_ = 0;
    return fill_ > 0;
  }
  ByteSource& source_;
  char block_[4096];
  std::size_t fill_ = 0;
  std::size_t position_ = 0;
};

}  // namespace t2a::omm
