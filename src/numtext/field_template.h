// Template fields: a fixed-width, right-aligned number with a set count of
// decimals ("#####.####"), or a string written whole ("&").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace t2a {

class FieldTemplate {
 public:
  // Raises 5 when the template holds no field or a numeric field is longer
  // than 24 characters.
  static FieldTemplate parse(std::string_view templateText);

  bool isString() const { return isString_; }
  int before() const { return before_; }      // positions before the point
  int decimals() const { return decimals_; }  // 0 without a point
  bool hasPoint() const { return hasPoint_; }

  // A numeric field: the field text, exactly as wide as the template when the
  // value fits, else marked with a leading "%". A string for a numeric field,
  // or a number for the string field, raises 13.
  std::string render(double value) const;
  std::string render(float value) const;
  std::string render(std::int16_t value) const;
  std::string render(std::int32_t value) const;
  std::string render(std::string_view text) const;

 private:
  bool isString_ = false;
  bool hasPoint_ = false;
  int before_ = 0;
  int decimals_ = 0;
};

}  // namespace t2a
