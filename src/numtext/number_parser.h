// Text to number: turns any text into a double, with a defined result for
// texts that hold no number (0).
#pragma once

#include <optional>
#include <string_view>

namespace t2a {

class NumberParser {
 public:
  // The decimal path (blanks skipped anywhere, 18 significant digits, E or D
  // exponents), the radix path (&H, &O, &) and the type marks. Raises 6 when
  // the value is too large for a double and 13 when a type mark does not suit
  // the number. A one-character text (its digit value, 13 for "%", 0 for
  // every other byte) and a plain text take fast paths.
  static double parse(std::string_view text) {
    if (text.size() == 1) return parseCharacter(text[0]);
    if (const std::optional<double> plain = parsePlain(text)) return *plain;
    return parseGeneral(text);
  }

  // The fast path of the fixed-column forms of the element lines: blanks,
  // an optional sign, then digits with at most one full stop and blanks
  // among them, and nothing else, within 255 characters after the leading
  // blanks and with at most 18 digits. Gives what the general path gives for
  // such a text, and nothing for any other text.
  static std::optional<double> parsePlain(std::string_view text);

  // The general path, right for every text.
  static double parseGeneral(std::string_view text);

 private:
  // Inline: the checksums parse every character of a record.
  static double parseCharacter(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c == '%') failTypeMark();
    return 0;
  }
  [[noreturn]] static void failTypeMark();
};

}  // namespace t2a
