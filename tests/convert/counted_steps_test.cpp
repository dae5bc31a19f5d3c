// The checksum loops count their steps at once while the keyboard's hook is
// not due; the results must be those of the step-by-step loops.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "convert/amsat_checksum.h"
#include "convert/two_line_check.h"
#include "io/steps.h"

namespace t2a {
namespace {

int hookCalls = 0;
void countHook() { ++hookCalls; }

std::string randomText(std::mt19937& random, std::size_t length) {
  static const std::string kBytes = "0123456789-+. ABCDEFGHIJKLMNOPQRSTUVWXYZ\t\xff";
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += kBytes[random() % kBytes.size()];
  return text;
}

class CountedSteps : public ::testing::Test {
 protected:
  ~CountedSteps() override { Steps::setHook(nullptr); }
  static void stepByStep() { Steps::setHook(nullptr); }
  static void counted() { Steps::setHook(&countHook, 1 << 30); }
};

TEST_F(CountedSteps, TwoLineSumsAgree) {
  std::mt19937 random(20261231);
  for (int i = 0; i < 2000; ++i) {
    const std::string line = randomText(random, 69);
    stepByStep();
    const bool expected = TwoLineCheck::lineChecksumOk(line, 460);
    counted();
    EXPECT_EQ(TwoLineCheck::lineChecksumOk(line, 460), expected) << line;
    EXPECT_EQ(Steps::current(), 500);
  }
}

TEST_F(CountedSteps, DigitSumsAgree) {
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    const std::string text = randomText(random, random() % 120);
    AmsatChecksum stepwise;
    AmsatChecksum atOnce;
    stepByStep();
    stepwise.addDigits(text);
    counted();
    Steps::resume(880);
    atOnce.addDigits(text);
    EXPECT_EQ(atOnce.total(), stepwise.total()) << text;
    EXPECT_EQ(Steps::current(), 880);
  }
}

TEST_F(CountedSteps, AHookThatIsDueRunsAtItsStep) {
  Steps::setHook(&countHook, 5);
  hookCalls = 0;
  AmsatChecksum checksum;
  checksum.addDigits("12345678901234567890");
  EXPECT_GT(hookCalls, 0);
}

}  // namespace
}  // namespace t2a
