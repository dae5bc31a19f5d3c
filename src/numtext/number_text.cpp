#include "numtext/number_text.h"

#include <cstdlib>

#include "numtext/digits.h"

namespace t2a {
namespace {

// The sign position and the decimal digits of the magnitude; the most
// negative value keeps its full magnitude.
std::string integerText(std::int64_t value) {
  std::string text(1, value < 0 ? '-' : ' ');
  const std::uint64_t magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                            : static_cast<std::uint64_t>(value);
  text += std::to_string(magnitude);
  return text;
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
void appendPlain(std::string& text, const DigitString& d) {
  const std::string_view digits = d.view();
  const int n = d.count;
  const int p = d.pointPosition();
  if (p <= 0) {
    text += '.';
    text.append(static_cast<size_t>(-p), '0');
    text += digits;
  } else if (p < n) {
    text += digits.substr(0, static_cast<size_t>(p));
    text += '.';
    text += digits.substr(static_cast<size_t>(p));
  } else {
    text += digits;
    text.append(static_cast<size_t>(p - n), '0');
  }
}

// Exponent form: d[.ddd], the letter, the sign and at least two digits of
// the exponent P - 1.
void appendExponent(std::string& text, const DigitString& d, char letter) {
  const std::string_view digits = d.view();
  text += digits[0];
  if (d.count > 1) {
    text += '.';
    text += digits.substr(1);
  }
  const int e = d.pointPosition() - 1;
  text += letter;
  text += e < 0 ? '-' : '+';
  const int magnitude = std::abs(e);
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
}

std::string floatText(const DigitString& d, FloatKind kind) {
  if (d.isZero()) return " 0";
  std::string text(1, d.sign);
  const bool exponentForm =
      std::abs(static_cast<int>(d.exponent)) > kind.limit || d.pointPosition() > kind.limit;
  if (exponentForm) {
    appendExponent(text, d, kind.letter);
  } else {
    appendPlain(text, d);
  }
  return text;
}

}  // namespace

std::string NumberText::format(std::int16_t value) { return integerText(value); }
std::string NumberText::format(std::int32_t value) { return integerText(value); }

std::string NumberText::format(float value) {
  return floatText(roundDigits(significantDigits(value), kSingle.limit), kSingle);
}

std::string NumberText::format(double value) {
  return floatText(significantDigits(value), kDouble);
}

std::string NumberText::formatPrinted(std::int16_t value) { return format(value) + ' '; }
std::string NumberText::formatPrinted(std::int32_t value) { return format(value) + ' '; }
std::string NumberText::formatPrinted(float value) { return format(value) + ' '; }
std::string NumberText::formatPrinted(double value) { return format(value) + ' '; }

}  // namespace t2a
