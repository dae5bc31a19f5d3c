#include "console/stream_output.h"

#include <algorithm>
#include <utility>

namespace t2a {

void StreamOutput::grow(std::size_t more) { buffer_.resize(std::max(unsent_ + more, 2 * kBlock)); }

void StreamOutput::send() {
  if (unsent_ == 0) return;
  std::string bytes;
  bytes.swap(buffer_);
  const std::size_t size = std::exchange(unsent_, 0);
  host_.writeOutput(std::string_view(bytes.data(), size));
  // The buffer's room takes the next bytes, unless some came meanwhile.
  if (unsent_ == 0) buffer_.swap(bytes);
}

}  // namespace t2a
