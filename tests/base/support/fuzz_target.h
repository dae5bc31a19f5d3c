// The fuzz targets' two lives: in a libFuzzer binary (built with
// T2A_FUZZ_BINARY) a target is the fuzzer's entry point; in the test
// programs it is an ordinary function that a replay test runs over the
// target's corpus folder.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef T2A_FUZZ_BINARY
#define T2A_FUZZ_ENTRY(function)                                                      \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    return function(data, size);                                                      \
  }
#else
#define T2A_FUZZ_ENTRY(function)
#endif

namespace t2a::test {

// The inputs of tests/corpus/<target>, in name order.
inline std::vector<std::string> fuzzCorpus(const std::string& target) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(T2A_SOURCE_DIR) +
                                                               "/tests/corpus/" + target)) {
    if (entry.is_regular_file()) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> inputs;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return inputs;
}

template <typename Target>
int runFuzzTarget(Target target, const std::string& input) {
  return target(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// Runs the target over every input of its corpus (a fault aborts); the
// number of inputs.
template <typename Target>
std::size_t replayFuzzCorpus(const std::string& name, Target target) {
  const std::vector<std::string> inputs = fuzzCorpus(name);
  for (const std::string& input : inputs) runFuzzTarget(target, input);
  return inputs.size();
}

}  // namespace t2a::test
