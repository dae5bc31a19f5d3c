// Runs the conversion's fuzz target over seeded inputs as an ordinary test:
// random bytes, well-formed records with a few bytes changed, and a few
// chosen inputs (its corpus runs in the fuzz replay test).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/support/fuzz_target.h"
#include "convert/support/lines.h"

namespace t2a::test {
int fuzzConvert(const std::uint8_t* data, size_t size);
}

namespace t2a {
namespace {

int runTarget(const std::string& input) { return test::runFuzzTarget(test::fuzzConvert, input); }

TEST(FuzzConvert, RandomBytes) {
  std::mt19937 random(20261231);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<size_t> length(0, 200);
  for (int i = 0; i < 300; ++i) {
    std::string input(length(random), '\0');
    for (char& c : input) c = static_cast<char>(byte(random));
    ASSERT_EQ(runTarget(input), 0);
  }
}

TEST(FuzzConvert, ChangedRecords) {
  const std::string good = testing::elementLine(testing::kExampleBody1) +
                           testing::elementLine(testing::kExampleBody2) + "EXAMPLE 1";
  const std::string alphabet = "0123456789 .-+EeDd%&#!H";
  std::mt19937 random(4);
  std::uniform_int_distribution<size_t> position(0, good.size() - 1);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> changes(1, 4);
  for (int i = 0; i < 1000; ++i) {
    std::string input = good;
    for (int n = changes(random); n > 0; --n) input[position(random)] = alphabet[pick(random)];
    ASSERT_EQ(runTarget(input), 0);
  }
}

TEST(FuzzConvert, SeedInputs) {
  const std::vector<std::string> seeds = {
      "",
      std::string(138, '9') + std::string(4000, '9'),  // a name that overflows the total
      std::string(138, '%'),
      std::string(69, '-') + std::string(69, '+') + "+",
  };
  for (const std::string& seed : seeds) ASSERT_EQ(runTarget(seed), 0);
}

}  // namespace
}  // namespace t2a
