/*
 * Narrows a double through Extended, so rounding happens once, in toFloat.
 */
#include "numtext/arithmetic.h"

#include "base/failure.h"
#include "numtext/extended.h"

namespace t2a {

float storeSingle(double value) { return Extended::fromDouble(value).toFloat(); }

}  // namespace t2a
