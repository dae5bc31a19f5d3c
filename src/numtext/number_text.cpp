#include "numtext/number_text.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "numtext/digits.h"

namespace t2a {
namespace {

// A number text made in place, then handed out as one string: the longest
// has a sign, a point and 16 digits with zeros before or after them (at most
// 16 places in all), or the 10 digits of a long, and the printed form's blank.
class TextBuilder {
 public:
  void put(char c) { bytes_[size_++] = c; }
  void put(std::string_view text) {
    std::memcpy(bytes_ + size_, text.data(), text.size());
    size_ += text.size();
  }
  void zeros(int n) {
    std::memset(bytes_ + size_, '0', static_cast<size_t>(n));
    size_ += static_cast<size_t>(n);
  }
  // The text, with a blank after it for the printed form.
  std::string text(bool printed) {
    if (printed) put(' ');
    return std::string(bytes_, size_);
  }

 private:
  char bytes_[48];
  size_t size_ = 0;
};

// The sign position and the decimal digits of the magnitude; the most
// negative value keeps its full magnitude.
std::string integerText(std::int32_t value, bool printed) {
  const DigitString digits = integerDigits(value);
  TextBuilder text;
  text.put(digits.sign);
  text.put(digits.view());
  return text.text(printed);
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

std::string floatText(const DigitString& d, FloatKind kind, bool printed) {
  TextBuilder text;
  if (d.isZero()) {
    text.put(" 0");
    return text.text(printed);
  }
  text.put(d.sign);
  const bool exponentForm =
      std::abs(static_cast<int>(d.exponent)) > kind.limit || d.pointPosition() > kind.limit;
  if (exponentForm) {
    appendExponent(text, d, kind.letter);
  } else {
    appendPlain(text, d);
  }
  return text.text(printed);
}

std::string singleText(float value, bool printed) {
  return floatText(roundDigits(significantDigits(value), kSingle.limit), kSingle, printed);
}

std::string doubleText(double value, bool printed) {
  return floatText(significantDigits(value), kDouble, printed);
}

}  // namespace

std::string NumberText::format(std::int16_t value) { return integerText(value, false); }
std::string NumberText::format(std::int32_t value) { return integerText(value, false); }
std::string NumberText::format(float value) { return singleText(value, false); }
std::string NumberText::format(double value) { return doubleText(value, false); }

std::string NumberText::formatPrinted(std::int16_t value) { return integerText(value, true); }
std::string NumberText::formatPrinted(std::int32_t value) { return integerText(value, true); }
std::string NumberText::formatPrinted(float value) { return singleText(value, true); }
std::string NumberText::formatPrinted(double value) { return doubleText(value, true); }

}  // namespace t2a
