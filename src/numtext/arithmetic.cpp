#include "numtext/arithmetic.h"

#include <cmath>

#include "base/failure.h"
#include "numtext/extended.h"

namespace t2a {

float storeSingle(double value) { return Extended::fromDouble(value).toFloat(); }

std::int16_t storeInteger(double value) {
  // -32768.5 rounds to the even -32768; 32767.5 rounds to the even 32768.
  if (!(value >= -32768.5 && value < 32767.5)) raise(errc::kOverflow);
  double whole = std::floor(value);
  const double fraction = value - whole;  // exact in this range
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<std::int16_t>(whole);
}

}  // namespace t2a
