/*
 * Pauses and reads elapsed time through the POSIX clock calls; a signal does not cut a pause
 * short.
 */
#include "base/clock.h"

#include <time.h>

#include <cerrno>

namespace t2a {

void pauseMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  // 1500 becomes 1 s and 500000000 ns.
  timespec wanted{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  timespec left{};
  while (nanosleep(&wanted, &left) != 0 && errno == EINTR) wanted = left;
}

std::int64_t monotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace t2a
