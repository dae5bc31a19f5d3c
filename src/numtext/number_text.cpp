#include "numtext/number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/short_copy.h"
#include "numtext/digits.h"
#include "numtext/power_of_ten.h"

namespace t2a {
namespace {

// A number text made in a caller's buffer of kLongestText characters: the
// longest has a sign, a point and 16 digits with zeros before or after them
// (at most 16 places in all), or the 10 digits of a long, and the printed blank.
class TextBuilder {
 public:
  explicit TextBuilder(char* out) : out_(out) {}

  void put(char c) { *out_++ = c; }
  // At most the digits of a digit string; the bound also shows the compiler
  // how far the copy reaches.
  void put(std::string_view text) {
    const std::size_t n = std::min(text.size(), sizeof(DigitString::digits));
    copyUpTo32(out_, text.data(), n);
    out_ += n;
  }
  // The decimal digits of n.
  void putWhole(std::uint64_t n) { out_ = std::to_chars(out_, out_ + 20, n).ptr; }
  void zeros(int n) { out_ = std::fill_n(out_, n, '0'); }
  // The end of the text, with a blank after it for the printed form.
  char* end(bool printed) {
    if (printed) put(' ');
    return out_;
  }

 private:
  char* out_;
};

// The sign position and the decimal digits of the magnitude; the most
// negative value keeps its full magnitude.
char* integerText(std::int32_t value, bool printed, char* out) {
  const DigitString digits = integerDigits(value);
  TextBuilder text(out);
  text.put(digits.sign);
  text.put(digits.view());
  return text.end(printed);
}

// The digit limit and exponent letter of a floating-point kind.
struct FloatKind {
  int limit;
  char letter;
};

constexpr FloatKind kSingle{7, 'E'};
constexpr FloatKind kDouble{16, 'D'};

// Plain form: P <= 0 gives a full stop and -P zeros before the digits (no 0
// before the point); otherwise the point falls inside the digits or, for
// P >= n, zeros follow the digits and there is no point.
void appendPlain(TextBuilder& text, const DigitString& d) {
  const std::string_view digits = d.view();
  const int n = d.count;
  const int p = d.pointPosition();
  if (p <= 0) {
    text.put('.');
    text.zeros(-p);
    text.put(digits);
  } else if (p < n) {
    text.put(digits.substr(0, static_cast<size_t>(p)));
    text.put('.');
    text.put(digits.substr(static_cast<size_t>(p)));
  } else {
    text.put(digits);
    text.zeros(p - n);
  }
}

// Exponent form: d[.ddd], the letter, the sign and at least two digits of
// the exponent P - 1 (it has at most three).
void appendExponent(TextBuilder& text, const DigitString& d, char letter) {
  const std::string_view digits = d.view();
  text.put(digits[0]);
  if (d.count > 1) {
    text.put('.');
    text.put(digits.substr(1));
  }
  const int e = d.pointPosition() - 1;
  text.put(letter);
  text.put(e < 0 ? '-' : '+');
  const int magnitude = std::abs(e);
  if (magnitude >= 100) text.put(static_cast<char>('0' + magnitude / 100));
  text.put(static_cast<char>('0' + magnitude / 10 % 10));
  text.put(static_cast<char>('0' + magnitude % 10));
}

char* floatText(const DigitString& d, FloatKind kind, bool printed, char* out) {
  TextBuilder text(out);
  if (d.isZero()) {
    text.put(" 0");
    return text.end(printed);
  }
  text.put(d.sign);
  const bool exponentForm =
      std::abs(static_cast<int>(d.exponent)) > kind.limit || d.pointPosition() > kind.limit;
  if (exponentForm) {
    appendExponent(text, d, kind.letter);
  } else {
    appendPlain(text, d);
  }
  return text.end(printed);
}

// The seven digits of a single, rounded from its sixteen-digit conversion,
// or nothing when this shorter way cannot be sure of them. For 10^k <= |v| <
// 10^(k+1) with -12 <= k <= 7, x = |v| x 10^(7 - k) lies in [10^7, 10^8) and
// is rounded once (the power is exact), so it is within 10^8 x 2^-53 <
// 1.2e-8 of the exact product X. The sixteen digits are floor((s + 922 x
// 2^-64) x 10^16) for an s within 8 x 2^-64 relative of X x 10^-8 (at most
// four constants and four products, each rounded to an Extended), so their
// first eight are floor(X + e) with -4.4e-11 < e < 5.1e-9. When x lies
// 10^-6 or more from a whole number, those eight are q = floor(x), the
// digits after them are not all 0, and the rounding to seven digits reads
// the eighth: q / 10, plus 1 when q % 10 >= 5.
std::optional<DigitString> singleDigits(float value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  if (!(magnitude >= 1e-12 && magnitude < 1e8)) return std::nullopt;
  const int binaryExponent =
      static_cast<int>(std::bit_cast<std::uint32_t>(value) >> 23 & 0xFF) - 127;
  int k = (binaryExponent * 1233) >> 12;  // floor(binaryExponent x log10 2): k or one below
  if (k < -12 || k > 6) return std::nullopt;
  double x = magnitude * static_cast<double>(kIntegerPowersOfTen[static_cast<size_t>(7 - k)]);
  if (x >= 1e8)
    x = magnitude * static_cast<double>(kIntegerPowersOfTen[static_cast<size_t>(7 - ++k)]);
  if (!(x >= 1e7 && x < 1e8)) return std::nullopt;
  const auto q = static_cast<std::uint32_t>(x);
  const double fraction = x - q;
  if (fraction < 1e-6 || fraction > 1 - 1e-6) return std::nullopt;
  std::uint32_t rounded = q / 10 + (q % 10 >= 5 ? 1 : 0);
  DigitString d;
  d.sign = value < 0 ? '-' : ' ';
  d.exponent = static_cast<std::int16_t>(k - 6);
  for (; rounded % 10 == 0; rounded /= 10) ++d.exponent;
  d.count = static_cast<int>(std::to_chars(d.digits.data(), d.digits.data() + 16, rounded).ptr -
                             d.digits.data());
  return d;
}

char* singleTextGeneral(float value, bool printed, char* out) {
  return floatText(roundDigits(significantDigits(value), kSingle.limit), kSingle, printed, out);
}

char* singleText(float value, bool printed, char* out) {
  if (const std::optional<DigitString> digits = singleDigits(value)) {
    return floatText(*digits, kSingle, printed, out);
  }
  return singleTextGeneral(value, printed, out);
}

// A whole number below 10^15 is its own digits: the sixteen-digit conversion
// gives them, with at most 15 places before the point and no exponent form.
char* doubleText(double value, bool printed, char* out) {
  const double magnitude = std::fabs(value);
  const auto whole = magnitude >= 1 && magnitude < 1e15 ? static_cast<std::uint64_t>(magnitude) : 0;
  if (whole != 0 && static_cast<double>(whole) == magnitude) {
    TextBuilder text(out);
    text.put(value < 0 ? '-' : ' ');
    text.putWhole(whole);
    return text.end(printed);
  }
  return floatText(significantDigits(value), kDouble, printed, out);
}

// The text a writer gives, as a string.
template <typename Value>
std::string textOf(char* (*write)(Value, bool, char*), Value value, bool printed) {
  char text[NumberText::kLongestText];
  return std::string(text, write(value, printed, text));
}

}  // namespace

std::string NumberText::format(std::int16_t value) { return textOf<std::int32_t>(integerText, value, false); }
std::string NumberText::format(std::int32_t value) { return textOf(integerText, value, false); }
std::string NumberText::format(float value) { return textOf(singleText, value, false); }
std::string NumberText::format(double value) { return textOf(doubleText, value, false); }

std::string NumberText::formatPrinted(std::int16_t value) { return textOf<std::int32_t>(integerText, value, true); }
std::string NumberText::formatPrinted(std::int32_t value) { return textOf(integerText, value, true); }
std::string NumberText::formatPrinted(float value) { return textOf(singleText, value, true); }
std::string NumberText::formatPrinted(double value) { return textOf(doubleText, value, true); }

char* NumberText::write(float value, char* out) { return singleText(value, false, out); }
char* NumberText::writeSingleDigits(const DigitString& digits, char* out) {
  return floatText(digits, kSingle, false, out);
}
char* NumberText::writePrintedDoubleDigits(const DigitString& digits, char* out) {
  return floatText(digits, kDouble, true, out);
}
char* NumberText::writeGeneral(float value, char* out) { return singleTextGeneral(value, false, out); }

}  // namespace t2a
