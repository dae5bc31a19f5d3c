// Text to number: turns any text into a double, with a defined result for
// texts that hold no number (0).
#pragma once

#include <string_view>

#include "numtext/digits.h"

namespace t2a {

class NumberParser {
 public:
  // The decimal path (blanks skipped anywhere, 18 significant digits, E or D
  // exponents), the radix path (&H, &O, &) and the type marks. Raises 6 when
  // the value is too large for a double and 13 when a type mark does not suit
  // the number. A one-character text (its digit value, 13 for "%", 0 for
  // every other byte) takes a fast path.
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
