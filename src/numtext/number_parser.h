// Text to number: turns any text into a double, with a defined result for
// texts that hold no number (0).
#pragma once

#include <optional>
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

  // The decimal a text of the fixed-column forms of the element lines says,
  // exactly: blanks, an optional sign, then digits with at most one full stop
  // and blanks among them, and nothing else, within 24 characters after the
  // leading blanks and with at most 16 significant digits (from the first
  // nonzero one to the last). Nothing for any other text. Such a text never
  // fails, and `parse` gives for it what `valueOf` gives for its decimal.
  static std::optional<DigitString> plainDigits(std::string_view text) {
    DigitString decimal;
    if (readPlainDigits(text, decimal)) return decimal;
    return std::nullopt;
  }
  // The same into `decimal`, which is left unspecified for another text.
  static bool readPlainDigits(std::string_view text, DigitString& decimal);

  // What the general path gives for any decimal text of these digits: the
  // value depends on the decimal alone.
  static double valueOf(const DigitString& decimal);

  // plainDigits one byte after the other: the general path that
  // plainDigits takes for a text with blanks among its digits, or longer
  // than 16 characters.
  static std::optional<DigitString> plainDigitsInTurn(std::string_view text);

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
