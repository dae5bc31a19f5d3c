// Fuzz target: arbitrary bytes as line 1 (69 bytes), line 2 (69 bytes) and
// the name line (the rest, at least one byte), converted with checksums on
// and off through the two-line check, the field cutter and the block writer.
// A Failure is an expected outcome; anything else escaping, a crash, or a
// block of the wrong shape is a fault.
//
// With clang:  CXX=clang++ cmake -S . -B build-fuzz -DTLE2AMSAT_FUZZ=ON
//              cmake --build build-fuzz --target t2a_fuzz_convert
//              build-fuzz/tests/t2a_fuzz_convert -max_len=400 <corpus folder>
// Without it, fuzz_replay_test.cpp runs the target over seeded inputs and
// tests/corpus/convert.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/failure.h"
#include "base/steps.h"
#include "base/support/fuzz_target.h"
#include "convert/support/fakes.h"
#include "convert/support/record_runner.h"

namespace {

constexpr size_t kLineLength = 69;

std::string bytesAt(const std::uint8_t* data, size_t size, size_t from, size_t count, char pad) {
  std::string text(count, pad);
  for (size_t i = 0; i < count && from + i < size; ++i) text[i] = static_cast<char>(data[from + i]);
  return text;
}

// Codes that the conversion of one record may raise.
bool expectedCode(t2a::ErrorCode code) {
  return code == t2a::errc::kOverflow || code == t2a::errc::kTypeMismatch ||
         code == t2a::errc::kIllegalFunctionCall;
}

bool expectedStep(t2a::StepNumber step) {
  return (step >= 440 && step <= 940) || (step >= 1000 && step <= 1050);
}

void convertOnce(const t2a::ElementRecord& record, t2a::ChecksumChoice choice) {
  t2a::testing::FakeScreenOutput console;
  t2a::testing::FakeChannel channel;
  try {
    t2a::testing::convertRecord(record, choice, console, channel);
  } catch (const t2a::Failure& failure) {
    if (!expectedCode(failure.code()) || !expectedStep(failure.step())) std::abort();
    return;
  }
  // A field or the name may hold a line end of its own (a quoted item can),
  // which the block copies as it is.
  const bool lineEndsInTexts =
      (record.line1 + record.line2 + record.nameLine).find_first_of("\r\n") != std::string::npos;
  const int lines = choice == t2a::ChecksumChoice::kOn ? 14 : 13;
  if (!lineEndsInTexts && channel.lines() != lines) std::abort();
  if (channel.bytes.size() < 4 || channel.bytes.substr(channel.bytes.size() - 4) != "\r\n\r\n")
    std::abort();
  if (console.lineEnds() > 1) std::abort();
}

}  // namespace

namespace t2a::test {

int fuzzConvert(const std::uint8_t* data, size_t size) {
  t2a::ElementRecord record;
  record.line1 = bytesAt(data, size, 0, kLineLength, '0');
  record.line2 = bytesAt(data, size, kLineLength, kLineLength, '0');
  const size_t nameFrom = 2 * kLineLength;
  record.nameLine = size > nameFrom ? bytesAt(data, size, nameFrom, size - nameFrom, ' ') : "X";
  convertOnce(record, t2a::ChecksumChoice::kOn);
  convertOnce(record, t2a::ChecksumChoice::kOff);
  t2a::Steps::resume(0);
  return 0;
}

}  // namespace t2a::test

T2A_FUZZ_ENTRY(convert, t2a::test::fuzzConvert)
