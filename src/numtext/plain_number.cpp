#include "numtext/plain_number.h"

#include <algorithm>
#include <cstring>

namespace t2a {

DigitString PlainNumber::decimal() const {
  DigitString decimal;
  if (first_ == size_) return decimal;
  // The digits from the first nonzero one to the last, the full stop taken
  // out from among them; bytes past the count are left as they come.
  const char* bytes = bytes_ + kTextAt;
  const int first = first_;
  const int last = last_;
  const int point = point_;
  char run[2 * kLongest];
  std::memcpy(run, bytes + first, kLongest);
  int count = last - first + 1;
  if (first < point && point < last) {
    std::memcpy(run + (point - first), bytes + point + 1, kLongest);
    --count;
  }
  std::memcpy(decimal.digits.data(), run, sizeof decimal.digits);
  decimal.sign = negative_ ? '-' : ' ';
  decimal.count = count;
  decimal.exponent = static_cast<std::int16_t>(last < point ? point - 1 - last : point - last);
  return decimal;
}

// The blanks, the sign, the places before the point (the digits from the
// first nonzero one, or one 0), the point and the decimals, then 0s.
char* PlainNumber::writeField(const FieldTemplate& form, int places, char* out) const {
  int point = point_;
  if (places != 0) {
    if (places != size_ || !allDigits_) return nullptr;
    point = -1;  // all the text's digits are decimals
  }
  const int decimals = point < size_ ? size_ - point - 1 : 0;
  const int whole = std::max(point - first_, 0);  // the digits before the point
  const int lead = std::max(whole, 1);
  const int before = form.movedBefore();
  if (lead + (negative_ ? 1 : 0) > before || decimals > form.decimals() ||
      whole > form.movedWhole()) {
    return nullptr;
  }
  std::memset(out, ' ', 16);
  char* first = out + before - lead;
  std::memcpy(first, bytes_ + kTextAt + point - lead, 16);
  if (whole == 0) first[0] = '0';
  if (negative_) first[-1] = '-';
  if (!form.hasPoint()) return out + before;
  out[before] = '.';
  return out + before + 1 + form.decimals();
}

char* PlainNumber::writePrintedWhole(char* out) const {
  if (first_ == size_) {  // zero
    std::memcpy(out, " 0 ", 3);
    return out + 3;
  }
  const int digits = point_ - first_;  // from the first nonzero one to the point
  if (last_ > point_ || digits > 15) return nullptr;
  out[0] = negative_ ? '-' : ' ';
  std::memcpy(out + 1, bytes_ + kTextAt + first_, kLongest);
  out[1 + digits] = ' ';
  return out + 2 + digits;
}

}  // namespace t2a
