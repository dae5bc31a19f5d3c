// Number text: the plain decimal text of a number of each kind, and the
// printed form (the number text and one blank) that output operations write
// for a numeric item without a template. Never fails.
#pragma once

#include <cstdint>
#include <string>

namespace t2a {

class NumberText {
 public:
  static std::string format(std::int16_t value);
  static std::string format(std::int32_t value);
  static std::string format(float value);
  static std::string format(double value);

  static std::string formatPrinted(std::int16_t value);
  static std::string formatPrinted(std::int32_t value);
  static std::string formatPrinted(float value);
  static std::string formatPrinted(double value);
};

}  // namespace t2a
