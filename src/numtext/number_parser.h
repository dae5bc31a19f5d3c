// Text to number: turns any text into a double, with a defined result for
// texts that hold no number (0).
#pragma once

#include <string_view>

namespace t2a {

class NumberParser {
 public:
  // The decimal path (blanks skipped anywhere, 18 significant digits, E or D
  // exponents), the radix path (&H, &O, &) and the type marks. Raises 6 when
  // the value is too large for a double and 13 when a type mark does not suit
  // the number. A one-character text takes a fast path: its digit value, 13
  // for "%", 0 for every other byte.
  static double parse(std::string_view text) {
    if (text.size() == 1) return parseCharacter(text[0]);
    return parseText(text);
  }

 private:
  // The fast path, inline: the checksums parse every character of a record.
  static double parseCharacter(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c == '%') failTypeMark();
    return 0;
  }
  static double parseText(std::string_view text);
  [[noreturn]] static void failTypeMark();
};

}  // namespace t2a
