#include "console/stream_key_source.h"

namespace t2a {

// Reads the next block of the input into the empty buffer; false when no
// byte came (the time ran out, or the input is exhausted).
bool StreamKeySource::fill(int timeoutMs) {
  if (atEnd_) return false;
  for (;;) {
    const long count = host_.readInput(buffer_.data(), buffer_.size(), timeoutMs);
    if (count > 0) {
      next_ = 0;
      end_ = static_cast<std::size_t>(count);
      return true;
    }
    if (count < 0) {
      atEnd_ = true;
      return false;
    }
    if (timeoutMs >= 0) return false;
  }
}

Text StreamKeySource::nextKey(int timeoutMs) {
  if (next_ == end_ && !fill(timeoutMs)) return {};
  return Text(1, buffer_[next_++]);
}

}  // namespace t2a
