// The catalogue text of a block: columns 3 to 7 of line 1, with an Alpha-5
// number written in decimal.
#pragma once

#include <cstddef>
#include <string_view>

namespace t2a {

// The letters of Alpha-5 numbers, worth 10 to 33 in this order (no I, no O).
inline constexpr std::string_view kAlpha5Letters = "ABCDEFGHJKLMNPQRSTUVWXYZ";

class CatalogueText {
 public:
  // Columns 3 to 7 of line 1.
  static constexpr std::size_t kCutWidth = 5;
  // The longest text: an Alpha-5 number in decimal (100000 to 339999).
  static constexpr std::size_t kLongest = kCutWidth + 1;

  CatalogueText() = default;
  explicit CatalogueText(std::string_view cut) { read(cut); }
  CatalogueText(const CatalogueText& other) { *this = other; }
  CatalogueText& operator=(const CatalogueText& other) {
    text_ = other.text_;
    if (other.decoded()) {
      std::char_traits<char>::copy(digits_, other.digits_, kLongest);
      text_ = std::string_view(digits_, kLongest);
    }
    return *this;
  }

  // `cut` (kCutWidth characters) must outlive the text unless it is an
  // Alpha-5 number: a letter of kAlpha5Letters followed by four digits,
  // whose text is its number in decimal ("A0000" is "100000"). Any other
  // text stays as cut.
  void read(std::string_view cut) {
    text_ = cut;
    // Most catalogue texts begin with a digit or a blank.
    if (!cut.empty() && static_cast<unsigned char>(cut[0] - 'A') < 26) decodeAlpha5();
  }

  std::string_view text() const { return text_; }
  // Whether the text is an Alpha-5 number in decimal: its first two digits
  // stand for the letter, its last four are those cut.
  bool decoded() const { return text_.data() == digits_; }

 private:
  // The text becomes the number in decimal when it is an Alpha-5 number.
  void decodeAlpha5();

  std::string_view text_;
  char digits_[kLongest];
};

}  // namespace t2a
