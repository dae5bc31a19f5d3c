#include "convert/digit_weights.h"

#include <string_view>

#include "numtext/number_parser.h"

namespace t2a {

std::array<int, 256> makeDigitWeights(int plusWeight) {
  std::array<int, 256> weights{};
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    if (c == '-') {
      weights[byte] = 1;
    } else if (c == '+') {
      weights[byte] = plusWeight;
    } else if (c == '%') {
      weights[byte] = kPercentMark;
    } else {
      weights[byte] = static_cast<int>(NumberParser::parse(std::string_view(&c, 1)));
    }
  }
  return weights;
}

}  // namespace t2a
