// Number text: the printed form (the plain decimal text of a number and one
// blank) that output operations write for a numeric item without a template,
// and a single's text without the blank. Never fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace t2a {

struct DigitString;

class NumberText {
 public:
  // The longest text of any kind, printed form included.
  static constexpr std::size_t kLongestText = 48;

  static std::string formatPrinted(std::int16_t value);
  static std::string formatPrinted(std::int32_t value);
  static std::string formatPrinted(float value);

  // Into `out` (room for kLongestText), giving the text's end: a single's
  // text from its value or its seven digits, a double's printed text from
  // its sixteen.
  static char* write(float value, char* out);
  static char* writeSingleDigits(const DigitString& digits, char* out);
  static char* writePrintedDoubleDigits(const DigitString& digits, char* out);
};

}  // namespace t2a
