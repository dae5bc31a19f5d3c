// Plain number texts: the fixed-column forms of the element lines, read
// sixteen bytes at once, and written into a field straight from their bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/byte_lanes.h"
#include "numtext/digits.h"
#include "numtext/field_template.h"

namespace t2a {

// A text of at most 16 characters of leading blanks, an optional sign, then
// digits and at most one full stop, with where its digits and point lie.
// Such a text never fails, and NumberParser::parse gives for it what
// NumberParser::valueOf gives for its decimal.
class PlainNumber {
 public:
  static constexpr int kLongest = 16;

  // False for any other text, which is left to the general path; the
  // number is then unspecified.
  bool read(std::string_view text);

  // The exact decimal the text says: its digits from the first nonzero one
  // to the last; zero, whatever its sign, is DigitString{}.
  DigitString decimal() const;

  // The field `form` writes for the decimal over 10^places, moved from the
  // bytes into `out` (room as for FieldTemplate::render); nullptr unless
  // every digit keeps its place (PROOFS.md). A fast path: rendering every
  // field from its value costs 4,537 instructions per record (113 %).
  char* writeField(const FieldTemplate& form, int places, char* out) const;

  // The printed text of the decimal as a double, from the bytes; nullptr
  // unless a whole number of at most 15 digits. `out` has room for 18. A
  // fast path: printing every such number from its value costs 394
  // instructions per record (9.8 %).
  char* writePrintedWhole(char* out) const;

 private:
  static constexpr int kMostBefore = FieldTemplate::kMostMovedBefore;
  // The text lies at kTextAt, after bytes of any value and before sixteen
  // "0"s, so sixteen bytes may be read from its places before the point on.
  static constexpr int kTextAt = 16;
  static_assert(kTextAt >= kMostBefore + 1, "the places before the point lie within the bytes");
  static_assert(kMostBefore + 15 <= static_cast<int>(FieldTemplate::kLongestText),
                "the 16-byte move from the first place ends within the room");

  char bytes_[kTextAt + 2 * kLongest] = {};
  std::int8_t size_ = 0;
  std::int8_t first_ = 0;  // the first nonzero digit, or size_ when none
  std::int8_t last_ = 0;   // the last nonzero digit
  std::int8_t point_ = 0;  // the full stop, or size_ when none
  bool negative_ = false;  // a "-" and a nonzero digit
  bool allDigits_ = false;
};

inline bool PlainNumber::read(std::string_view text) {
  if (text.size() > kLongest) return false;
  const int size = static_cast<int>(text.size());
  const char* bytes = bytes_ + kTextAt;
  copyUpTo32(bytes_ + kTextAt, text.data(), text.size());
  std::memset(bytes_ + kTextAt + size, '0', kLongest);
  // The text and the 0s after it: leading blanks, an optional sign, then
  // digits and at most one full stop.
  const ByteClasses c = classifyBytes(bytes);
  const unsigned leading = c.blanks & ~(c.blanks + 1);
  const unsigned afterBlanks = 0xFFFFu & ~leading;
  const unsigned sign = c.signs & afterBlanks & (0u - afterBlanks);
  if ((c.digits | c.points) != (afterBlanks & ~sign) || (c.points & (c.points - 1)) != 0) {
    return false;
  }
  const unsigned nonzero = c.digits & ~c.zeros;  // within the text
  size_ = static_cast<std::int8_t>(size);
  point_ = static_cast<std::int8_t>(c.points != 0 ? std::countr_zero(c.points) : size);
  first_ = static_cast<std::int8_t>(nonzero != 0 ? std::countr_zero(nonzero) : size);
  last_ = static_cast<std::int8_t>(nonzero != 0 ? 31 - std::countl_zero(nonzero) : 0);
  negative_ = nonzero != 0 && sign != 0 && bytes[std::countr_zero(sign)] == '-';
  allDigits_ = c.digits == 0xFFFFu;
  return true;
}

}  // namespace t2a
