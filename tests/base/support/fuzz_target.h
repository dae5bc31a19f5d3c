// The fuzz targets' two lives: in a libFuzzer binary (built with
// T2A_FUZZ_BINARY) a target is the fuzzer's entry point; in the test
// programs it is registered under its name, and the fuzz replay test
// (tests/fuzz_replay_test.cpp) runs it over its corpus folder,
// tests/corpus/<name>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace t2a::test {

using FuzzFunction = int (*)(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
  const char* name;  // also the name of its corpus folder
  FuzzFunction function;
};

inline void PrintTo(const FuzzTarget& target, std::ostream* os) { *os << target.name; }

// The targets of this program, in the order registered.
inline std::vector<FuzzTarget>& fuzzTargets() {
  static std::vector<FuzzTarget> targets;
  return targets;
}

inline bool registerFuzzTarget(const char* name, FuzzFunction function) {
  fuzzTargets().push_back({name, function});
  return true;
}

inline int runFuzzTarget(FuzzFunction target, const std::string& input) {
  return target(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

}  // namespace t2a::test

#ifdef T2A_FUZZ_BINARY
#define T2A_FUZZ_ENTRY(name, function)                                                \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    return function(data, size);                                                      \
  }
#else
#define T2A_FUZZ_ENTRY(name, function) \
  static const bool t2a_fuzz_target_##name = t2a::test::registerFuzzTarget(#name, function);
#endif
