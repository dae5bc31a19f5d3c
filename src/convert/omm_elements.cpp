#include "convert/omm_elements.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "convert/record_name.h"
#include "numtext/decimal_text.h"

namespace t2a {

namespace {

std::string_view withoutBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void rightAligned(Text& out, std::string_view text, std::size_t width) {
  out.assign(text.size() < width ? width - text.size() : 0, ' ');
  out += text;
}

// A whole number's digits without leading zeros ("0" for zero).
struct WholeDigits {
  char digits[kMostWholeDigits];
  std::size_t size = 0;
  std::string_view text() const { return {digits, size}; }
};

// The fields of one record, each taken from its text or refused.
class Fields {
 public:
  Fields(const OmmRecord& record, std::string& refusal) : record_(record), refusal_(refusal) {}

  // The value without its outer blanks; refused as missing when it has
  // none.
  std::optional<std::string_view> text(OmmKey key) {
    const std::string_view value = withoutBlanks(record_.value(key));
    if (!record_.has(key) || value.empty()) {
      refusal_.assign(kOmmKeyNames[static_cast<std::size_t>(key)]).append(" missing");
      return std::nullopt;
    }
    return value;
  }
  std::optional<DecimalView> number(OmmKey key) {
    const auto value = text(key);
    if (!value) return std::nullopt;
    const auto number = DecimalView::parse(*value);
    if (!number) refuse(key);
    return number;
  }
  // The number rounded or cut to `places` decimals into `fixed`, and its
  // sign into `negative`; refused when it is none or too large.
  bool rounded(OmmKey key, int places, Rounding rounding, FixedDigits& fixed, bool& negative) {
    const auto value = text(key);
    if (!value) return false;
    if (roundTextToPlaces(*value, places, rounding, fixed)) {
      negative = fixed.negative;
      return true;
    }
    const auto number = DecimalView::parse(*value);
    if (!number || !roundToPlaces(*number, places, rounding, fixed)) return refuse(key);
    negative = number->negative;
    return true;
  }
  // A whole number of at least 0.
  bool wholeNumber(OmmKey key, WholeDigits& out) {
    const auto value = text(key);
    if (!value) return false;
    // A fast path for a text of digits alone, as most are: parsing it
    // costs 295 more instructions per record of CSV.
    std::string_view digits = *value;
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    if (digits.size() <= static_cast<std::size_t>(kMostWholeDigits) &&
        std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
      for (const char c : digits) out.digits[out.size++] = c;
      return true;
    }
    const auto number = DecimalView::parse(*value);
    if (!number) return refuse(key);
    const std::size_t size = number->size();
    if (number->negative || number->exponent < 0 ||
        static_cast<long>(size) + number->exponent > kMostWholeDigits) {
      return refuse(key);
    }
    if (number->isZero()) {
      out.digits[0] = '0';
      out.size = 1;
      return true;
    }
    std::memcpy(out.digits, number->first.data(), number->first.size());
    std::memcpy(out.digits + number->first.size(), number->second.data(), number->second.size());
    std::memset(out.digits + size, '0', static_cast<std::size_t>(number->exponent));
    out.size = size + static_cast<std::size_t>(number->exponent);
    return true;
  }
  // The number with `places` decimals rounded half up, as "-12.3456",
  // right-aligned in `width` characters; refused when longer.
  bool fixed(OmmKey key, int places, std::size_t width, Text& out) {
    FixedDigits fixed;
    bool negative = false;
    if (!rounded(key, places, Rounding::kHalfUp, fixed, negative)) return false;
    const std::string_view whole = fixed.whole();
    const std::string_view fraction = fixed.fraction();
    const std::size_t size = (fixed.negative ? 1 : 0) + whole.size() + 1 + fraction.size();
    if (size > width) return refuse(key);
    // Written in place: a few bytes, where a call to copy them costs more.
    out.resize(width);
    char* at = out.data();
    for (std::size_t i = size; i < width; ++i) *at++ = ' ';
    if (fixed.negative) *at++ = '-';
    for (const char c : whole) *at++ = c;
    *at++ = '.';
    for (const char c : fraction) *at++ = c;
    return true;
  }
  // The value without its outer blanks, empty when not given.
  std::string_view given(OmmKey key) const {
    return record_.has(key) ? withoutBlanks(record_.value(key)) : std::string_view();
  }
  // Where given, the value must be `expected`.
  bool onlyIfGiven(OmmKey key, std::string_view expected) {
    const std::string_view value = given(key);
    return value.empty() || value == expected || refuse(key);
  }
  bool refuse(OmmKey key) {
    refusal_.assign(kOmmKeyNames[static_cast<std::size_t>(key)])
        .append(" ")
        .append(withoutBlanks(record_.value(key)));
    return false;
  }

 private:
  const OmmRecord& record_;
  std::string& refusal_;
};

// Reads `count` digits into `value`.
bool digitsAt(std::string_view text, std::size_t& at, int count, int& value) {
  value = 0;
  for (int i = 0; i < count; ++i, ++at) {
    if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
    value = value * 10 + (text[at] - '0');
  }
  return true;
}

bool charAt(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int daysInYear(int year) { return isLeapYear(year) ? 366 : 365; }

constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The day of the year from "YYYY-MM-DD" or "YYYY-DDD", up to the "T".
bool dateAt(std::string_view text, std::size_t& at, int& year, int& day) {
  if (!digitsAt(text, at, 4, year) || !charAt(text, at, '-')) return false;
  if (at + 3 < text.size() && text[at + 3] == 'T') {
    return digitsAt(text, at, 3, day) && day >= 1 && day <= daysInYear(year);
  }
  int month = 0;
  int dayOfMonth = 0;
  if (!digitsAt(text, at, 2, month) || !charAt(text, at, '-') ||
      !digitsAt(text, at, 2, dayOfMonth) || month < 1 || month > 12) {
    return false;
  }
  const bool leapDay = month == 2 && isLeapYear(year);
  if (dayOfMonth < 1 || dayOfMonth > kDaysInMonth[month - 1] + (leapDay ? 1 : 0)) return false;
  day = kDaysBeforeMonth[month - 1] + dayOfMonth + (month > 2 && isLeapYear(year) ? 1 : 0);
  return true;
}

constexpr std::uint64_t kMicrosecondsPerDay = 86'400'000'000;
constexpr std::uint64_t kDayUnits = 100'000'000;  // the 8 decimals of a day

// "YYDDD.DDDDDDDD": the time of day in days rounded half up to 8 decimals,
// carried into the next day and year. The microseconds decide the
// rounding exactly: every half of the 8th decimal is a whole number of
// them (432 µs and every 864 µs after).
bool epochText(std::string_view text, Text& out) {
  std::size_t at = 0;
  int year = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!dateAt(text, at, year, day) || !charAt(text, at, 'T') || !digitsAt(text, at, 2, hour) ||
      !charAt(text, at, ':') || !digitsAt(text, at, 2, minute) || !charAt(text, at, ':') ||
      !digitsAt(text, at, 2, second) || hour > 23 || minute > 59 || second > 60) {
    return false;
  }
  std::uint64_t micro = 0;
  if (charAt(text, at, '.')) {
    int places = 0;
    const std::size_t first = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      if (places < 6) micro = micro * 10 + static_cast<std::uint64_t>(text[at] - '0');
      places += places < 6 ? 1 : 0;
    }
    if (at == first) return false;
    for (; places < 6; ++places) micro *= 10;
  }
  charAt(text, at, 'Z');
  if (at != text.size()) return false;
  const std::uint64_t sinceMidnight =
      static_cast<std::uint64_t>(hour * 3600 + minute * 60 + second) * 1'000'000 + micro;
  const std::uint64_t scaled = sinceMidnight * kDayUnits;
  std::uint64_t fraction = scaled / kMicrosecondsPerDay;
  if (2 * (scaled % kMicrosecondsPerDay) >= kMicrosecondsPerDay) ++fraction;
  if (fraction >= kDayUnits) {
    fraction -= kDayUnits;
    if (++day > daysInYear(year)) {
      day = 1;
      ++year;
    }
  }
  // YYDDD.DDDDDDDD, written digit by digit.
  char text14[14];
  const auto put = [&](std::size_t at, std::size_t width, std::uint64_t value) {
    for (std::size_t i = at + width; i > at; value /= 10)
      text14[--i] = static_cast<char>('0' + value % 10);
  };
  put(0, 2, static_cast<std::uint64_t>(year % 100));
  put(2, 3, static_cast<std::uint64_t>(day));
  text14[5] = '.';
  put(6, 8, fraction);
  out.assign(text14, sizeof text14);
  return true;
}

bool catalogueText(Fields& fields, ElementTexts& texts) {
  WholeDigits digits;
  if (!fields.wholeNumber(OmmKey::kNoradCatId, digits)) return false;
  texts.catalogue.assign(digits.size < 5 ? 5 - digits.size : 0, '0');
  texts.catalogue += digits.text();
  return true;
}

// Ephemeris type 4 (SGP4-XP) is not a mean-element set of the element
// lines' kind.
bool metadataAllowed(Fields& fields) {
  if (const auto type = DecimalView::parse(fields.given(OmmKey::kEphemerisType));
      type && !type->negative && type->size() == 1 && type->digit(0) == '4' &&
      type->exponent == 0) {
    return fields.refuse(OmmKey::kEphemerisType);
  }
  return fields.onlyIfGiven(OmmKey::kCenterName, "EARTH") &&
         fields.onlyIfGiven(OmmKey::kRefFrame, "TEME") &&
         fields.onlyIfGiven(OmmKey::kTimeSystem, "UTC");
}

// " .00008422": a sign (blank or "-"), the point and 8 decimals.
bool decayText(Fields& fields, Text& out) {
  FixedDigits fixed;
  bool negative = false;
  if (!fields.rounded(OmmKey::kMeanMotionDot, 8, Rounding::kHalfUp, fixed, negative)) return false;
  if (fixed.whole() != "0") return fields.refuse(OmmKey::kMeanMotionDot);
  char text[10] = {fixed.negative ? '-' : ' ', '.'};
  std::memcpy(text + 2, fixed.fraction().data(), 8);
  out.assign(text, sizeof text);
  return true;
}

// The first 7 decimals, cut.
bool eccentricityText(Fields& fields, Text& out) {
  FixedDigits fixed;
  bool negative = false;
  if (!fields.rounded(OmmKey::kEccentricity, 7, Rounding::kCut, fixed, negative)) return false;
  if (negative || fixed.whole() != "0") return fields.refuse(OmmKey::kEccentricity);
  out.assign(fixed.fraction());
  return true;
}

bool setAndRevolution(Fields& fields, ElementTexts& texts) {
  WholeDigits set;
  if (!fields.wholeNumber(OmmKey::kElementSetNo, set)) return false;
  rightAligned(texts.set, set.text(), 4);
  WholeDigits revolution;
  if (!fields.wholeNumber(OmmKey::kRevAtEpoch, revolution)) return false;
  // Modulo 100000: the last five digits, without leading zeros.
  std::string_view last = revolution.text();
  if (last.size() > 5) last.remove_prefix(last.size() - 5);
  const std::size_t first = last.find_first_not_of('0');
  last.remove_prefix(first == std::string_view::npos ? last.size() - 1 : first);
  rightAligned(texts.revolution, last, 5);
  return true;
}

}  // namespace

bool OmmElements::make(const OmmRecord& record, Text& name, ElementTexts& texts,
                       std::string& refusal) {
  Fields fields(record, refusal);
  name.assign(fields.given(OmmKey::kObjectName));
  if (!catalogueText(fields, texts)) return false;
  if (name.empty()) name = nameOfUnnamedRecord(texts.catalogue);
  // A line end or another control byte in a name would break the block.
  if (std::ranges::any_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    name = nameOfUnnamedRecord(texts.catalogue);
    refusal = "OBJECT_NAME holds a control character";
    return false;
  }
  if (!metadataAllowed(fields)) return false;
  const auto epoch = fields.text(OmmKey::kEpoch);
  if (!epoch) return false;
  if (!epochText(*epoch, texts.epoch)) return fields.refuse(OmmKey::kEpoch);
  return decayText(fields, texts.decay) && eccentricityText(fields, texts.eccentricity) &&
         fields.fixed(OmmKey::kInclination, 4, 8, texts.inclination) &&
         fields.fixed(OmmKey::kRaOfAscNode, 4, 8, texts.node) &&
         fields.fixed(OmmKey::kArgOfPericenter, 4, 8, texts.perigee) &&
         fields.fixed(OmmKey::kMeanAnomaly, 4, 8, texts.anomaly) &&
         fields.fixed(OmmKey::kMeanMotion, 8, 11, texts.motion) && setAndRevolution(fields, texts);
}

}  // namespace t2a
