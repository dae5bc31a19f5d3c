// Text to number: turns any text into a double, with a defined result for
// texts that hold no number (0).
#pragma once

#include <string_view>

#include "numtext/digits.h"

namespace t2a {

class NumberParser {
 public:
  // Decimals (blanks skipped, 18 significant digits, E or D exponents),
  // &H, &O and & radix texts and type marks. Raises 6 when too large for a
  // double, 13 when a type mark does not suit the number.
  static double parse(std::string_view text) {
    if (text.size() == 1) return parseCharacter(text[0]);
    return parseGeneral(text);
  }

  // What the general path gives for any decimal text of these digits (a
  // plain one's, see PlainNumber): the value depends on the decimal alone.
  static double valueOf(const DigitString& decimal);

  // The general path, right for every text.
  static double parseGeneral(std::string_view text);

 private:
  static double parseCharacter(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c == '%') failTypeMark();
    return 0;
  }
  [[noreturn]] static void failTypeMark();
};

}  // namespace t2a
