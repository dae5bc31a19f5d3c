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
  // The field `form` writes for the value (the template render of its
  // sixteen-digit conversion), a plain text's moved from its bytes where it
  // may be (src/numtext/PROOFS.md); see field_number_test. `out` has room
  // for FieldTemplate::kLongestText characters.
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
  // rounded to seven significant digits (PROOFS.md); else nothing.
  std::optional<DigitString> decimalOfSingle() const;
  // The number text of the value stored as a single, as NumberText::write
  // gives it; `out` has room for NumberText::kLongestText characters. Where
  // decimalOfSingle() gives the digits, they are written from the decimal.
  char* writeSingle(char* out) const;

 private:
  [[gnu::cold]] void parse(std::string_view text);

  PlainNumber text_;
  bool plain_ = false;
  int places_ = 0;     // divisions by ten
  double parsed_ = 0;  // the value of a text that is not plain, undivided
};

}  // namespace t2a
