// Runs the fuzz targets of a test program over the corpora the fuzzer
// keeps, one test per input (Corpus/FuzzReplay.RunsCleanly/item_reader_blanks),
// so every input it ever found at fault stays an ordinary test. Built into
// the test program of every folder that has fuzz targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/support/fuzz_target.h"
#include "base/support/row_names.h"

namespace t2a::test {
namespace {

std::filesystem::path corpusFolder(const FuzzTarget& target) {
  return std::filesystem::path(T2A_SOURCE_DIR) / "tests" / "corpus" / target.name;
}

// The inputs of a target's corpus folder, in name order.
std::vector<std::filesystem::path> corpusInputs(const FuzzTarget& target) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(corpusFolder(target))) {
    if (entry.is_regular_file()) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

struct ReplayCase {
  FuzzTarget target;
  std::filesystem::path input;
};

void PrintTo(const ReplayCase& c, std::ostream* os) {
  *os << c.target.name << "_" << rowName(c.input.filename().string());
}

std::vector<ReplayCase> replayCases() {
  std::vector<ReplayCase> cases;
  for (const FuzzTarget& target : fuzzTargets()) {
    for (const auto& input : corpusInputs(target)) cases.push_back({target, input});
  }
  return cases;
}

class FuzzReplay : public testing::TestWithParam<ReplayCase> {};

// A fault aborts the target, and with it this test.
TEST_P(FuzzReplay, RunsCleanly) {
  std::ifstream in(GetParam().input, std::ios::binary);
  ASSERT_TRUE(in) << GetParam().input;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(runFuzzTarget(GetParam().target.function, bytes), 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, FuzzReplay, testing::ValuesIn(replayCases()), PrintedRowName());

class FuzzCorpus : public testing::TestWithParam<FuzzTarget> {};

// A corpus folder left empty would leave its target unrun.
TEST_P(FuzzCorpus, HasInputs) {
  EXPECT_FALSE(corpusInputs(GetParam()).empty()) << corpusFolder(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, testing::ValuesIn(fuzzTargets()),
                         RowNameOf<&FuzzTarget::name>());

}  // namespace
}  // namespace t2a::test
