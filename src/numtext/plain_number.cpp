#include "numtext/plain_number.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/short_copy.h"

namespace t2a {

namespace {

// Bit i of each mask stands for byte i of the 16 bytes classified.
struct ByteClasses {
  unsigned digits = 0;
  unsigned zeros = 0;
  unsigned blanks = 0;
  unsigned points = 0;
  unsigned signs = 0;  // "+" and "-"
};

// The classes of the 16 bytes at `bytes`.
ByteClasses classify(const char* bytes) {
  ByteClasses c;
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const auto mask = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
  const auto equal = [&v](char b) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(b)); };
  const __m128i offsets = _mm_sub_epi8(v, _mm_set1_epi8('0'));  // a digit's is at most 9
  c.digits = mask(_mm_cmpeq_epi8(_mm_min_epu8(offsets, _mm_set1_epi8(9)), offsets));
  c.zeros = mask(equal('0'));
  c.blanks = mask(equal(' '));
  c.points = mask(equal('.'));
  c.signs = mask(_mm_or_si128(equal('-'), equal('+')));
#else
  for (int i = 0; i < PlainNumber::kLongest; ++i) {
    const unsigned bit = 1u << i;
    const char b = bytes[i];
    c.digits |= b >= '0' && b <= '9' ? bit : 0;
    c.zeros |= b == '0' ? bit : 0;
    c.blanks |= b == ' ' ? bit : 0;
    c.points |= b == '.' ? bit : 0;
    c.signs |= b == '-' || b == '+' ? bit : 0;
  }
#endif
  return c;
}

}  // namespace

bool PlainNumber::read(std::string_view text) {
  if (text.size() > kLongest) return false;
  const int size = static_cast<int>(text.size());
  const char* bytes = bytes_ + kTextAt;
  copyUpTo32(bytes_ + kTextAt, text.data(), text.size());
  std::memset(bytes_ + kTextAt + size, '0', kLongest);
  // The text's bytes and the 0s after it, digits that change nothing of what
  // is asked: leading blanks, an optional sign, then digits and at most one
  // full stop.
  const ByteClasses c = classify(bytes);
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

// The field is the blanks, the sign, the places before the point (the
// digits from the first nonzero one, or one 0), the point and the decimals,
// then 0s: what a field writes for a decimal none of whose digits it drops.
// The places before the point, the point, the decimals and the 0s that
// follow the text are one 16-byte move from the text's bytes; the point is
// written over it, as the text may have none.
char* PlainNumber::writeField(const FieldTemplate& form, int places, char* out) const {
  int point = point_;
  if (places != 0) {
    if (places != size_ || !allDigits_) return nullptr;
    point = -1;  // all the text's digits are decimals
  }
  const int decimals = point < size_ ? size_ - point - 1 : 0;
  const int whole = std::max(point - first_, 0);  // the digits before the point
  const int lead = std::max(whole, 1);
  const int before = form.before();
  if (form.isString() || before > kMostBefore || decimals > form.decimals() ||
      lead + (negative_ ? 1 : 0) > before || whole + form.decimals() > kMostShown) {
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

// Exponent form: the sign or a blank, the first digit, the point and the
// others when there are any, and E-nn: the first nonzero digit stands
// `first - point` places after the point. A text with digits before its
// point has more than 7 from the first to the last when the last stands
// more than 7 places after the point.
char* PlainNumber::writeSingleFraction(char* out) const {
  const char* bytes = bytes_ + kTextAt;
  const int count = last_ - first_ + 1;
  const char lead = bytes[first_];
  if (first_ == size_ || count > 7 || lead > '7' ||
      (lead == '1' && count == 1) || last_ - point_ <= 7) {
    return nullptr;
  }
  out[0] = negative_ ? '-' : ' ';
  out[1] = lead;
  char* end = out + 2;
  if (count > 1) {
    *end++ = '.';
    std::memcpy(end, bytes + first_ + 1, kLongest);
    end += count - 1;
  }
  const int places = first_ - point_;
  end[0] = 'E';
  end[1] = '-';
  end[2] = static_cast<char>('0' + places / 10);
  end[3] = static_cast<char>('0' + places % 10);
  return end + 4;
}

}  // namespace t2a
