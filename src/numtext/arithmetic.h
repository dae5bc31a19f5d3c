// The store into a single and the 16-bit addition, by the system's
// arithmetic rules.
#pragma once

#include <cstdint>

#include "base/failure.h"

namespace t2a {

// The double rounded to the nearest single, ties to even (subnormals and zero
// silently); a value beyond the single range raises 6.
float storeSingle(double value);

// a + b for 16-bit integers; a result outside -32768 to 32767 raises 6.
inline std::int16_t addInteger(std::int16_t a, std::int16_t b) {
  const int sum = a + b;
  if (sum < -32768 || sum > 32767) raise(errc::kOverflow);
  return static_cast<std::int16_t>(sum);
}

}  // namespace t2a
