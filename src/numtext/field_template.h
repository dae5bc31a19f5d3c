// Template fields: a fixed-width, right-aligned number with a set count of
// decimals ("#####.####"); a string field ("&") is read but takes no number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace t2a {

struct DigitString;

class FieldTemplate {
 public:
  // The longest numeric field a template may hold.
  static constexpr std::size_t kLongestField = 24;
  // The longest text a numeric field renders: a field of kLongestField four
  // places too narrow, or its exponent form, with its "%".
  static constexpr std::size_t kLongestText = kLongestField + 5;

  // Raises 5 when the template holds no field or a numeric field is longer
  // than kLongestField characters.
  static FieldTemplate parse(std::string_view templateText);

  bool isString() const { return isString_; }
  int before() const { return before_; }      // positions before the point
  int decimals() const { return decimals_; }  // 0 without a point
  bool hasPoint() const { return hasPoint_; }

  // The most places before the point, and shown in all, of a field a text's
  // bytes may be moved into (PlainNumber::writeField).
  static constexpr int kMostMovedBefore = 12;
  static constexpr int kMostMovedShown = 14;
  // This field's room for such a move: its places before the point (0 for a
  // string or past kMostMovedBefore), and the most that keep kMostMovedShown.
  int movedBefore() const { return movedBefore_; }
  int movedWhole() const { return movedWhole_; }

  // The field of `digits` into `out` (room for kLongestText, written over
  // past the end), "%" first when it does not fit; `letter` is D for a
  // double, E for the others. The string field raises 13.
  char* render(const DigitString& digits, char letter, char* out) const;
  // The field of an integer, as render(integerDigits(value), 'E', out)
  // writes it; one that fits a field of at most kShortBefore places without
  // a point is written from its digits at once.
  char* render(std::int32_t value, char* out) const;

 private:
  // The most places of an integer field written at once (one 16-byte move).
  static constexpr int kShortBefore = 16;

  // The exponent form after the "%": B - 1 digits before the point.
  char* exponentText(char* out, const DigitString& digits, char letter) const;

  bool isString_ = false;
  bool hasPoint_ = false;
  int before_ = 0;
  int decimals_ = 0;
  int movedBefore_ = 0;
  int movedWhole_ = 0;
};

}  // namespace t2a
