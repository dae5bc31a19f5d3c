// A number field of an element line: its plain text, from whose bytes most
// of what the block shows is written, or its parsed value.
#pragma once

#include <optional>
#include <string_view>

#include "numtext/digits.h"
#include "numtext/field_template.h"
#include "numtext/plain_number.h"

namespace t2a {

// A number field as the conversion reads it. For a plain text (see
// PlainNumber) the text itself, from whose bytes most fields are written,
// and its value only when asked for; for any other text the value, parsed
// at once.
class FieldNumber {
 public:
  // Becomes the text's number. A text that is not plain is parsed here, at
  // the caller's step, and may raise 6 or 13.
  void read(std::string_view text) {
    places_ = 0;
    plain_ = text_.read(text);
    if (!plain_) parse(text);
  }
  // Divides the number by ten `places` times, each quotient an IEEE double
  // division rounded to nearest, as a double.
  void divideByTen(int places) { places_ += places; }

  bool isPlain() const { return plain_; }
  // What NumberParser::parse gives for the text, then divided.
  double value() const;
  // The field `form` writes for the value, that of its sixteen-digit
  // conversion; `out` has room for FieldTemplate::kLongestText characters.
  // A plain text whose digits all keep their places is moved into the field
  // from its bytes (PlainNumber::writeField). Such a field shows the text's
  // decimal, `exact`, as it stands: with none of its digits dropped, at most
  // 14 significant places and not in the exponent form. Then every value
  // within 40 units of the sixteenth significant digit of `exact` renders
  // alike. The sixteen-digit conversion of such a value (within half a unit
  // and a few thousandths of it) gives the digits of `exact` followed by
  // zeros, up or down by less than 50 in the last two places: up leaves a 0
  // to 4 in the first dropped place (the fifteenth or an earlier one), down
  // borrows, turning the zeros into 9s and taking one off the last digit of
  // `exact`, and leaves 5 to 9 there, so the rounding gives back `exact`
  // (for a power of ten, from the sixteen 9s just below it). The value of a
  // plain field text is within 1.12 units of its decimal (the parse's
  // rounding to a double), that of the eccentricity within 8 (seven
  // divisions, each rounded).
  char* render(const FieldTemplate& form, char* out) const {
    if (plain_) {
      if (char* end = text_.writeField(form, places_, out)) return end;
    }
    return form.render(significantDigits(value()), 'D', out);
  }
  // The printed number text of the value as a double, from its
  // sixteen-digit conversion; `out` has room for NumberText::kLongestText
  // characters. A plain whole number's comes from its bytes.
  char* writePrinted(char* out) const;
  // The decimal where it is what the value stored as a single gives,
  // rounded to seven significant digits; else nothing.
  std::optional<DigitString> decimalOfSingle() const;
  // The number text of the value stored as a single, as NumberText::write
  // gives it; `out` has room for NumberText::kLongestText characters. Where
  // decimalOfSingle() gives the digits, they are written from the decimal.
  char* writeSingle(char* out) const;

 private:
  // Out of line: plain texts are the rule.
  [[gnu::cold]] void parse(std::string_view text);

  PlainNumber text_;
  bool plain_ = false;
  int places_ = 0;     // divisions by ten
  double parsed_ = 0;  // the value of a text that is not plain, undivided
};

}  // namespace t2a
