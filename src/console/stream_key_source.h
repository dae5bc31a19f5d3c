// The keyboard of a redirected standard input: every byte of the stream is
// a one-byte key text, as it is. No byte is a control key.
#pragma once

#include <array>
#include <cstddef>

#include "console/seams.h"

namespace t2a {

class StreamKeySource : public KeySource {
 public:
  static constexpr std::size_t kBufferSize = 4096;

  explicit StreamKeySource(StandardStreams& host) : host_(host) {}

  // The next byte as a key; empty when none came within `timeoutMs` or the
  // input is exhausted.
  Text nextKey(int timeoutMs) override;
  // Drops the bytes already read and not yet delivered.
  void flushKeys() override { next_ = end_ = 0; }
  bool exhausted() const override { return atEnd_ && next_ == end_; }

 private:
  bool fill(int timeoutMs);

  StandardStreams& host_;
  std::array<char, kBufferSize> buffer_{};
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
};

}  // namespace t2a
