#include "control/record_count.h"

#include "numtext/number_text.h"

namespace t2a {

namespace {

// Ten million: the first count whose number text is no longer its digits.
constexpr float kFirstExponentForm = 1e7f;

}  // namespace

void RecordCount::reset() {
  value_ = 0;
  digits_ = {' ', '0', ' '};
  printed_ = std::string_view(digits_.data(), 3);
}

void RecordCount::increment() {
  value_ = static_cast<float>(static_cast<double>(value_) + 1.0);
  if (value_ >= kFirstExponentForm) {
    formGeneral();
    return;
  }
  // The digits stand between the two blanks; a carry out of the first one
  // makes the text one digit longer.
  std::size_t at = printed_.size() - 2;
  while (digits_[at] == '9') digits_[at--] = '0';
  if (at > 0) {
    ++digits_[at];
    return;
  }
  digits_[1] = '1';
  digits_[printed_.size() - 1] = '0';
  digits_[printed_.size()] = ' ';
  printed_ = std::string_view(digits_.data(), printed_.size() + 1);
}

void RecordCount::formGeneral() {
  general_ = NumberText::formatPrinted(value_);
  printed_ = general_;
}

}  // namespace t2a
