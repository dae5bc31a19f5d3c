#include "numtext/number_parser.h"

#include <algorithm>
#include <cstdint>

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
constexpr Extended kDoubleOverflow =
    Extended::fromParts(false, 16383 + 1023, ~std::uint64_t{0} << 10);

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The blanks of the decimal path: blank, tab, LF and CR.
bool isBlank(char c) {
  constexpr std::uint64_t kBlanks = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') |
                                    (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\r');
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

// The digits of one part of the mantissa, blanks skipped, from `used` on to
// the first other character; gives their count. Leading zeros are counted
// apart; of the rest the first 18 are kept.
int readDigits(std::string_view text, std::size_t& used, Mantissa& m) {
  int count = 0;
  std::size_t i = used;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (isBlank(c)) continue;
    if (!isDigit(c)) break;
    ++count;
    if (m.significant == 0 && c == '0') {
      ++m.leadingZeros;
    } else if (m.significant < kSignificantDigits) {
      m.digits = m.digits * 10 + static_cast<unsigned>(c - '0');
      ++m.significant;
    }
  }
  used = i;
  return count;
}

// M x 10^(e + q - 18), M the significant digits padded to 18, rounded to a
// double; 6 when that would be infinite. `m` has a nonzero digit.
double scaledValue(bool negative, const Mantissa& m, int exponent) {
  const std::uint64_t whole = m.digits * kIntegerPowersOfTen[kSignificantDigits - m.significant];
  const int q = m.beforePoint - m.leadingZeros;
  const int k = std::clamp(exponent + q - kSignificantDigits, kLowestScale, kHighestScale);
  const Extended a = scaleByPowerOfTen(Extended::fromUint64(whole), k);
  if (a >= kDoubleOverflow) raise(errc::kOverflow);
  return negative ? -a.toDouble() : a.toDouble();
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
  reading.value = scaledValue(negative, m, exponent);
  return reading;
}

int digitValue(char c, int radix) {
  int value = 99;
  if (isDigit(c))
    value = c - '0';
  else if (c >= 'A' && c <= 'F')
    value = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f')
    value = c - 'a' + 10;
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

double NumberParser::valueOf(const DigitString& decimal) {
  if (decimal.isZero()) return 0.0;
  Mantissa m;
  for (const char c : decimal.view()) m.digits = m.digits * 10 + static_cast<unsigned>(c - '0');
  m.significant = decimal.count;
  m.beforePoint = decimal.pointPosition();
  return scaledValue(decimal.sign == '-', m, 0);
}

double NumberParser::parseGeneral(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() &&
         (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) {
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
