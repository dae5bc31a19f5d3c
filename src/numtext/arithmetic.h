// Stores into the narrower number kinds, by the system's arithmetic rules.
#pragma once

#include <cstdint>

namespace t2a {

// The double rounded to the nearest single, ties to even (subnormals and zero
// silently); a value beyond the single range raises 6.
float storeSingle(double value);

// The value rounded to the nearest integer, ties to even; outside -32768 to
// 32767 raises 6.
std::int16_t storeInteger(double value);

// a + b for 16-bit integers; a result outside -32768 to 32767 raises 6.
std::int16_t addInteger(std::int16_t a, std::int16_t b);

}  // namespace t2a
