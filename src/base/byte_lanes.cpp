/*
 * Copies bytes with one memcpy, so the ranges must not overlap.
 */
#include "base/byte_lanes.h"

namespace t2a {

void copyLong(char* to, const char* from, std::size_t n) { std::memcpy(to, from, n); }

}  // namespace t2a
