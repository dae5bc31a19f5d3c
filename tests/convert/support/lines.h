// Element lines for the tests: 68 characters and a check character.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace t2a::testing {

// The two-line sum of characters 1 to 68, worked out independently of the
// code under test: "-" 1, a digit its value, everything else 0.
inline int twoLineSum(std::string_view body) {
  int sum = 0;
  for (char c : body) sum += c == '-' ? 1 : (c >= '0' && c <= '9' ? c - '0' : 0);
  return sum;
}

// The body followed by the given check character; the body must have 68
// characters.
inline std::string withCheck(std::string_view body, char check) {
  if (body.size() != 68) throw std::logic_error("an element line body has 68 characters");
  return std::string(body) + check;
}

// The body followed by its correct check digit.
inline std::string elementLine(std::string_view body) {
  return withCheck(body, static_cast<char>('0' + twoLineSum(body) % 10));
}

// The body with `text` put at `column` (counted from 1), overwriting.
inline std::string putAt(std::string body, size_t column, std::string_view text) {
  body.replace(column - 1, text.size(), text);
  return body;
}

// The worked example of the block layout: EXAMPLE 1.
inline constexpr std::string_view kExampleBody1 =
    "1 12345U 98067A   98123.45678901  .00012345  00000-0  10270-3 0   99";
inline constexpr std::string_view kExampleBody2 =
    "2 12345  51.6416 247.4627 0006703 130.5360 325.0288 15.7212539156353";

}  // namespace t2a::testing
