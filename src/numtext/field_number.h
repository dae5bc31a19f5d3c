// A number field of an element line: its plain text, from whose bytes most
// of what the block shows is written, or its parsed value.
#pragma once

#include <optional>
#include <string_view>

#include "numtext/digits.h"
#include "numtext/field_template.h"
#include "numtext/plain_number.h"

namespace t2a {

// A plain text (PlainNumber) is kept and valued only when asked; any other
// text is parsed at once.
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
  // Equals form.render of the value's sixteen-digit conversion (PROOFS.md,
  // field_number_test); `out` has room for FieldTemplate::kLongestText.
  char* render(const FieldTemplate& form, char* out) const {
    if (plain_) {
      if (char* end = text_.writeField(form, places_, out)) return end;
    }
    return form.render(significantDigits(value()), 'D', out);
  }
  // The printed text of the value as a double; `out` has room for
  // NumberText::kLongestText.
  char* writePrinted(char* out) const;
  // The decimal where it is what the value stored as a single gives,
  // rounded to seven significant digits (PROOFS.md); else nothing.
  std::optional<DigitString> decimalOfSingle() const;
  // NumberText::write of the value stored as a single; `out` has room for
  // NumberText::kLongestText.
  char* writeSingle(char* out) const;

 private:
  // Cold: without the mark a record costs 23 instructions more (0.6 %),
  // which the instruction budget needs.
  [[gnu::cold]] void parse(std::string_view text);

  PlainNumber text_;
  bool plain_ = false;
  int places_ = 0;     // divisions by ten
  double parsed_ = 0;  // the value of a text that is not plain, undivided
};

}  // namespace t2a
