// The AMSAT checksum of one block: a 16-bit digit sum over the name line and
// the element texts of the block, plus a constant 2.
#pragma once

#include <cstdint>
#include <string_view>

namespace t2a {

class AmsatChecksum {
 public:
  // The most the total can hold.
  static constexpr int kMaxTotal = 32767;
  // What a "+" adds.
  static constexpr int kPlusWeight = 2;

  void reset() noexcept { total_ = 0; }
  // Adds the text's weights ("-" 1, "+" 2, a digit its value, "%" raises 13)
  // in steps 1000 to 1050; a total above kMaxTotal raises 6 at its step.
  void addDigits(std::string_view text);
  // Adds a whole amount at the running step; overflow raises 6.
  void add(std::int16_t amount);
  std::int16_t total() const noexcept { return total_; }

 private:
  std::int16_t total_ = 0;
};

}  // namespace t2a
