// The record count of the run: a single that grows by one per converted
// record, and its printed number text for the live count on the screen.
#pragma once

#include <array>
#include <string_view>

#include "base/text.h"

namespace t2a {

class RecordCount {
 public:
  RecordCount() { reset(); }
  // The printed text may be a view into the count itself.
  RecordCount(const RecordCount&) = delete;
  RecordCount& operator=(const RecordCount&) = delete;

  void reset();
  // The count plus one, formed exactly and rounded to single.
  void increment();
  float value() const { return value_; }
  // The printed number text of the count (NumberText::formatPrinted). While
  // the count is below ten million that text is a blank, its digits and a
  // blank, and the digits are carried up in place; from there on the text
  // is formed anew. A fast path: forming every text anew costs 322
  // instructions per record (8.0 %).
  std::string_view printed() const { return printed_; }

 private:
  static constexpr int kMostDigits = 7;

  // The printed text formed anew, from ten million on.
  void formGeneral();

  float value_ = 0;
  std::array<char, kMostDigits + 2> digits_{};
  std::string_view printed_;
  Text general_;
};

}  // namespace t2a
