// Time on the host.
#pragma once

#include <cstdint>

namespace t2a {

// Sleeps for `milliseconds` without using CPU.
void pauseMilliseconds(int milliseconds);

// A monotonic clock in milliseconds.
std::int64_t monotonicMilliseconds();

}  // namespace t2a
