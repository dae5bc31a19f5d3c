#include "numtext/number_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/byte_lanes.h"
#include "numtext/digits.h"

namespace t2a {
namespace {

// A number text made in a caller's buffer of kLongestText characters: the
// longest has a sign, a point and 16 digits with zeros before or after them
// (at most 16 places in all), or the 10 digits of a long, and the printed blank.
class TextBuilder {
 public:
  explicit TextBuilder(char* out) : out_(out) {}

  void put(char c) { *out_++ = c; }
  // At most the digits of a digit string.
  void put(std::string_view text) {
    const std::size_t n = std::min(text.size(), sizeof(DigitString::digits));
    copyUpTo32(out_, text.data(), n);
    out_ += n;
  }
  void zeros(int n) { out_ = std::fill_n(out_, n, '0'); }
  // The digits of `d`, a full stop after the first when there are more.
  void putWithPointAfterFirst(const DigitString& d) {
    static_assert(2 + sizeof d.digits <= NumberText::kLongestText,
                  "the sign and the moved digits lie within the room");
    std::memcpy(out_ + 1, d.digits.data(), sizeof d.digits);
    out_[0] = d.digits[0];
    out_[1] = '.';
    out_ += d.count > 1 ? d.count + 1 : 1;
  }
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
  text.putWithPointAfterFirst(d);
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

char* singleText(float value, bool printed, char* out) {
  return floatText(roundDigits(significantDigits(value), kSingle.limit), kSingle, printed, out);
}

// The text a writer gives, as a string.
template <typename Value>
std::string textOf(char* (*write)(Value, bool, char*), Value value, bool printed) {
  char text[NumberText::kLongestText];
  return std::string(text, write(value, printed, text));
}

}  // namespace

std::string NumberText::formatPrinted(std::int16_t value) {
  return textOf<std::int32_t>(integerText, value, true);
}
std::string NumberText::formatPrinted(std::int32_t value) {
  return textOf(integerText, value, true);
}
std::string NumberText::formatPrinted(float value) { return textOf(singleText, value, true); }

char* NumberText::write(float value, char* out) { return singleText(value, false, out); }
char* NumberText::writeSingleDigits(const DigitString& digits, char* out) {
  return floatText(digits, kSingle, false, out);
}
char* NumberText::writePrintedDoubleDigits(const DigitString& digits, char* out) {
  return floatText(digits, kDouble, true, out);
}

}  // namespace t2a
