#include "numtext/number_parser.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/failure.h"
#include "numtext/extended.h"
#include "numtext/power_of_ten.h"

namespace t2a {

namespace {

// At most this many characters are examined after the leading blanks (or
// after the radix prefix).
constexpr std::size_t kExaminedLength = 255;
constexpr int kSignificantDigits = 18;
constexpr int kExponentLimit = 32767;
constexpr int kLowestScale = -346;
constexpr int kHighestScale = 314;

// (2 - 2^-53) * 2^1023: from here on rounding to a double gives infinity.
constexpr Extended kDoubleOverflow = Extended::fromParts(false, 16383 + 1023, ~std::uint64_t{0} << 10);

constexpr std::uint64_t kPadding[kSignificantDigits + 1] = {
    1,
    10,
    100,
    1000,
    10000,
    100000,
    1000000,
    10000000,
    100000000,
    1000000000,
    10000000000,
    100000000000,
    1000000000000,
    10000000000000,
    100000000000000,
    1000000000000000,
    10000000000000000,
    100000000000000000,
    1000000000000000000};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The blanks of the decimal path: blank, tab, LF and CR.
bool isBlank(char c) {
  constexpr std::uint64_t kBlanks =
      (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') | (std::uint64_t{1} << '\n') |
      (std::uint64_t{1} << '\r');
  const auto code = static_cast<unsigned char>(c);
  return code <= ' ' && ((kBlanks >> code) & 1) != 0;
}

// A number read from the text, with what the type mark needs to know.
struct Reading {
  double value = 0;
  bool integerForm = false;  // at least one digit, no full stop, no exponent letter
  char next = '\0';          // the character after the number; '\0' at the end
};

// Reads forward through a text; on the decimal path it steps over blanks.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return position_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[position_]; }
  void advance() { ++position_; }
  void skipBlanks() {
    while (!atEnd() && isBlank(text_[position_])) advance();
  }
  // The characters from the position on; `skip` moves the position on.
  std::string_view rest() const { return text_.substr(position_); }
  void skip(std::size_t count) { position_ += count; }
  // The decimal path's next character, blanks skipped.
  char peekSkipping() {
    skipBlanks();
    return peek();
  }
  // Consumes a plus or minus sign; true for minus.
  bool readSign() {
    const char c = peek();
    if (c == '+' || c == '-') advance();
    return c == '-';
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

// The mantissa of the decimal path: M, q and what was seen.
struct Mantissa {
  std::uint64_t digits = 0;  // the significant digits read so far, at most 18
  int significant = 0;
  int beforePoint = 0;
  int leadingZeros = 0;
  bool anyDigit = false;
  bool point = false;
};

// The digits of one part of the mantissa (before or after the full stop),
// blanks skipped, from `used` on; gives the number of digits, and leaves
// `used` at the first character that is neither. Zeros before the first
// nonzero digit of the mantissa are counted apart; of the digits from there
// on the first 18 are kept and further ones ignored. Inline, on local
// copies that stay in registers: it runs twice per number.
// Eight digits in a row, read from their bytes at once (the first byte the
// lowest, as on a little-endian machine).
bool eightDigits(std::uint64_t bytes) {
  constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0;
  constexpr std::uint64_t kZeros = 0x3030303030303030;
  return (bytes & kHighNibbles) == kZeros && ((bytes + 0x0606060606060606) & kHighNibbles) == kZeros;
}

// The value of eight digits, the first the most significant.
std::uint64_t valueOfEightDigits(std::uint64_t bytes) {
  std::uint64_t v = bytes - 0x3030303030303030;
  v = v * 10 + (v >> 8);  // each 16-bit lane's low byte: a pair of digits
  constexpr std::uint64_t kPairMask = 0x000000FF000000FF;
  v = ((v & kPairMask) * 0x000F424000000064 + ((v >> 16) & kPairMask) * 0x0000271000000001) >> 32;
  return static_cast<std::uint32_t>(v);
}

// Four digits in a row, read from their bytes at once, and their value.
bool fourDigits(std::uint32_t bytes) {
  return (bytes & 0xF0F0F0F0) == 0x30303030 && ((bytes + 0x06060606) & 0xF0F0F0F0) == 0x30303030;
}

std::uint32_t valueOfFourDigits(std::uint32_t bytes) {
  std::uint32_t v = bytes - 0x30303030;
  v = v * 10 + (v >> 8);  // bytes 0 and 2: the two pairs of digits
  return (v & 0xFF) * 100 + ((v >> 16) & 0xFF);
}

[[gnu::always_inline]] inline int readDigits(std::string_view text, std::size_t& used, Mantissa& m) {
  std::size_t i = used;
  int zeros = 0;
  if (m.significant == 0) {
    for (; i < text.size(); ++i) {
      if (text[i] == '0') {
        ++zeros;
      } else if (!isBlank(text[i])) {
        break;
      }
    }
  }
  std::uint64_t digits = m.digits;
  int significant = m.significant;
  int count = zeros - significant;  // until the end: the digits after the zeros
  int ignored = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Runs of eight digits, then four, that all stay significant are taken
    // at once; the loop below reads the rest one by one.
    while (i + 8 <= text.size() && significant + 8 <= kSignificantDigits) {
      std::uint64_t bytes;
      std::memcpy(&bytes, text.data() + i, sizeof bytes);
      if (!eightDigits(bytes)) break;
      digits = digits * 100000000 + valueOfEightDigits(bytes);
      significant += 8;
      i += 8;
    }
    if (i + 4 <= text.size() && significant + 4 <= kSignificantDigits) {
      std::uint32_t bytes;
      std::memcpy(&bytes, text.data() + i, sizeof bytes);
      if (fourDigits(bytes)) {
        digits = digits * 10000 + valueOfFourDigits(bytes);
        significant += 4;
        i += 4;
      }
    }
  }
  for (; i < text.size(); ++i) {
    const auto d = static_cast<unsigned>(static_cast<unsigned char>(text[i])) - '0';
    if (d > 9) {
      if (isBlank(text[i])) continue;
      break;
    }
    if (significant < kSignificantDigits) {
      digits = digits * 10 + d;
      ++significant;
    } else {
      ++ignored;
    }
  }
  count += significant + ignored;
  m.leadingZeros += zeros;
  m.digits = digits;
  m.significant = significant;
  used = i;
  return count;
}

// Digits and the first full stop, blanks skipped; the cursor stops at the
// first other character.
Mantissa readMantissa(Cursor& cursor) {
  Mantissa m;
  const std::string_view rest = cursor.rest();
  std::size_t used = 0;
  m.beforePoint = readDigits(rest, used, m);
  int afterPoint = 0;
  if (used < rest.size() && rest[used] == '.') {
    m.point = true;
    afterPoint = readDigits(rest, ++used, m);
  }
  m.anyDigit = m.beforePoint + afterPoint > 0;
  cursor.skip(used);
  return m;
}

// The exponent after E or D (either case); false when there is no letter.
bool readExponent(Cursor& cursor, int& exponent) {
  const char letter = cursor.peekSkipping();
  if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return false;
  cursor.advance();
  cursor.skipBlanks();
  const bool negative = cursor.readSign();
  int magnitude = 0;
  for (char c = cursor.peekSkipping(); isDigit(c); c = cursor.peekSkipping()) {
    cursor.advance();
    magnitude = std::min(magnitude * 10 + (c - '0'), kExponentLimit);
  }
  exponent = negative ? -magnitude : magnitude;
  return true;
}

Reading parseDecimal(std::string_view text) {
  Cursor cursor(text);
  cursor.skipBlanks();
  const bool negative = cursor.readSign();
  Mantissa m = readMantissa(cursor);
  int exponent = 0;
  const bool exponentLetter = readExponent(cursor, exponent);
  Reading reading;
  reading.integerForm = m.anyDigit && !m.point && !exponentLetter;
  reading.next = cursor.peekSkipping();
  if (m.significant == 0) return reading;  // no nonzero digit: +0
  const std::uint64_t whole = m.digits * kPadding[kSignificantDigits - m.significant];
  const int q = m.beforePoint - m.leadingZeros;
  const int k = std::clamp(exponent + q - kSignificantDigits, kLowestScale, kHighestScale);
  const Extended a = scaleByPowerOfTen(Extended::fromUint64(whole), k);
  if (a >= kDoubleOverflow) raise(errc::kOverflow);
  reading.value = negative ? -a.toDouble() : a.toDouble();
  return reading;
}

int digitValue(char c, int radix) {
  int value = 99;
  if (isDigit(c)) value = c - '0';
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < radix ? value : -1;
}

// `text` begins after the "&".
Reading parseRadix(std::string_view text) {
  int radix = 8;
  if (!text.empty() && (text[0] == 'H' || text[0] == 'h')) radix = 16;
  if (!text.empty() && (text[0] == 'H' || text[0] == 'h' || text[0] == 'O' || text[0] == 'o')) {
    text.remove_prefix(1);
  }
  Cursor cursor(text.substr(0, kExaminedLength));
  const bool negative = cursor.readSign();
  std::uint64_t magnitude = 0;
  bool anyDigit = false;
  for (int d = digitValue(cursor.peek(), radix); d >= 0; d = digitValue(cursor.peek(), radix)) {
    cursor.advance();
    anyDigit = true;
    magnitude = magnitude * static_cast<unsigned>(radix) + static_cast<unsigned>(d);
    if (magnitude > 0xFFFFFFFFu) raise(errc::kOverflow);  // beyond 32 bits
  }
  Reading reading;
  reading.integerForm = anyDigit;
  reading.next = cursor.peek();
  const std::uint32_t bits = static_cast<std::uint32_t>(negative ? 0 - magnitude : magnitude);
  if ((bits >> 16) == 0 && reading.next != '&') {
    reading.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
  } else {
    reading.value = static_cast<std::int32_t>(bits);
  }
  return reading;
}

// A "%" needs a short integer and a "&" an integer; other marks and other
// characters never fail.
void checkTypeMark(const Reading& reading) {
  const bool integer =
      reading.integerForm && reading.value >= -2147483648.0 && reading.value <= 2147483647.0;
  const bool shortInteger = integer && reading.value >= -32768.0 && reading.value <= 32767.0;
  if ((reading.next == '%' && !shortInteger) || (reading.next == '&' && !integer)) {
    raise(errc::kTypeMismatch);
  }
}

}  // namespace

double NumberParser::parseText(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) {
    ++start;
  }
  text.remove_prefix(start);
  const Reading reading = !text.empty() && text[0] == '&'
                              ? parseRadix(text.substr(1))
                              : parseDecimal(text.substr(0, kExaminedLength));
  checkTypeMark(reading);
  return reading.value;
}

void NumberParser::failTypeMark() { raise(errc::kTypeMismatch); }

}  // namespace t2a
