// Fuzz target: any bytes as the text of NumberParser::parse. The only
// failures allowed are 6 (too large) and 13 (a type mark that does not suit
// the number); a result is a finite double, and the same text always gives
// the same bits. A one-byte text, which takes the fast path, must agree with
// the same byte behind a blank, which takes the general path.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/failure.h"
#include "base/support/fuzz_target.h"
#include "numtext/number_parser.h"

namespace t2a::test {

namespace {

// The value, or the failure's code as a negative number.
struct Outcome {
  double value = 0;
  int code = 0;
  bool operator==(const Outcome& other) const {
    return code == other.code && std::memcmp(&value, &other.value, sizeof value) == 0;
  }
};

Outcome parseOnce(std::string_view text) {
  try {
    const double value = NumberParser::parse(text);
    if (!std::isfinite(value)) std::abort();
    return {value, 0};
  } catch (const Failure& failure) {
    if (failure.code() != errc::kOverflow && failure.code() != errc::kTypeMismatch) std::abort();
    return {0, failure.code()};
  }
}

}  // namespace

int fuzzNumberParser(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Outcome first = parseOnce(text);
  if (!(parseOnce(text) == first)) std::abort();
  if (size == 1) {
    const char blanked[2] = {' ', text[0]};
    if (!(parseOnce(std::string_view(blanked, 2)) == first)) std::abort();
  }
  return 0;
}

}  // namespace t2a::test

T2A_FUZZ_ENTRY(number_parser, t2a::test::fuzzNumberParser)
