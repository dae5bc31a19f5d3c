/*
 * Turns a five-character catalogue number in Alpha-5 form into its six plain digits, and leaves
 * other texts of that width as they were cut.
 */
#include "convert/catalogue_text.h"

#include <cstring>

namespace t2a {

namespace {

// The value of an Alpha-5 letter, or -1 for any other byte.
constexpr int alpha5Value(char c) {
  const std::size_t at = kAlpha5Letters.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at) + 10;
}

static_assert(alpha5Value('A') == 10 && alpha5Value('H') == 17 && alpha5Value('J') == 18 &&
              alpha5Value('N') == 22 && alpha5Value('P') == 23 && alpha5Value('Z') == 33);

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void CatalogueText::decodeAlpha5() {
  const std::string_view cut = text_;
  const int value = alpha5Value(cut[0]);
  if (cut.size() != kCutWidth || value < 0 || !isDigit(cut[1]) || !isDigit(cut[2]) ||
      !isDigit(cut[3]) || !isDigit(cut[4])) {
    return;
  }
  // "B1234": B is 11, giving "11", then "1234" is appended: "111234".
  digits_[0] = static_cast<char>('0' + value / 10);
  digits_[1] = static_cast<char>('0' + value % 10);
  std::memcpy(digits_ + 2, cut.data() + 1, 4);
  // From here the text views this object's own digits_.
  text_ = std::string_view(digits_, kLongest);
}

}  // namespace t2a
