// Field extraction: the eleven element fields cut by column from line 1 and
// line 2, two of them repaired, and the numbers parsed from them.
#pragma once

#include <string_view>

#include "base/text.h"
#include "numtext/digits.h"

namespace t2a {

// A number field as the conversion reads it. For a plain text (see
// NumberParser::plainDigits) the exact decimal it says, from which most
// fields are written, and its value only when asked for; for any other text
// the value, parsed at once.
class FieldNumber {
 public:
  // The text's number. A text that is not plain is parsed here, at the
  // caller's step, and may raise 6 or 13.
  static FieldNumber read(std::string_view text);
  // The number divided by ten `places` times, each quotient an IEEE double
  // division rounded to nearest, as a double.
  FieldNumber dividedByTen(int places) const;

  // The decimal of a plain text (over 10^places when divided), else nothing.
  const DigitString* decimal() const { return plain_ ? &decimal_ : nullptr; }
  // What NumberParser::parse gives for the text, then divided.
  double value() const;

 private:
  DigitString decimal_;
  bool plain_ = false;
  int places_ = 0;     // divisions by ten
  double parsed_ = 0;  // the value of a text that is not plain, undivided
};

// The texts are views into the two element lines, which must outlive the
// fields; the two repaired texts are held here.
struct ElementFields {
  std::string_view catalogueText;    // line 1, columns 3-7
  Text epochText;                    // line 1, columns 19-32, repaired
  Text decayText;                    // line 1, columns 34-43, repaired
  std::string_view setText;          // line 1, columns 65-68
  std::string_view inclinationText;  // line 2, columns 9-16
  std::string_view nodeText;         // line 2, columns 18-25
  std::string_view eccentricityText; // line 2, columns 27-33
  std::string_view perigeeText;      // line 2, columns 35-42
  std::string_view anomalyText;      // line 2, columns 44-51
  std::string_view motionText;       // line 2, columns 53-63
  std::string_view revolutionText;   // line 2, columns 64-68

  FieldNumber epoch;
  float decayRate = 0;
  FieldNumber setNumber;
  FieldNumber inclination;
  FieldNumber node;
  FieldNumber eccentricity;  // formed by seven divisions by ten
  FieldNumber perigee;
  FieldNumber anomaly;
  FieldNumber motion;
  FieldNumber revolution;
};

class FieldCutter {
 public:
  // Steps 590 to 680. Both lines have exactly 69 characters.
  static ElementFields cut(const Text& line1, const Text& line2);
};

}  // namespace t2a
