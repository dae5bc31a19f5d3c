#include "control/record_count.h"

#include <gtest/gtest.h>

#include <string>

#include "numtext/number_text.h"

namespace t2a {
namespace {

// The count carried up digit by digit must print as the general number text
// of the single it stands for: through every carry below a million, around
// ten million where the text takes the exponent form, and after a reset.
TEST(RecordCount, PrintsAsTheNumberTextOfItsSingle) {
  RecordCount count;
  EXPECT_EQ(count.printed(), " 0 ");
  for (int n = 1; n <= 1000000; ++n) {
    count.increment();
    if (n % 1000 < 12 || n % 1000 > 988) {
      ASSERT_EQ(count.printed(), NumberText::formatPrinted(count.value())) << n;
    }
  }
  for (int n = 1000000; n < 9999990; ++n) count.increment();
  for (int n = 9999990; n < 10000010; ++n) {
    ASSERT_EQ(count.printed(), NumberText::formatPrinted(count.value())) << n;
    ASSERT_EQ(count.value(), static_cast<float>(n));
    count.increment();
  }
  count.reset();
  count.increment();
  EXPECT_EQ(count.printed(), " 1 ");
}

}  // namespace
}  // namespace t2a
