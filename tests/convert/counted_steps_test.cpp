// The checksum loops count their steps at once while the keyboard's hook is
// not due; the results must be those of the step-by-step loops.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/steps.h"
#include "convert/amsat_writer.h"
#include "convert/block_checksum.h"
#include "convert/digit_sum.h"
#include "convert/field_cutter.h"
#include "convert/omm_elements.h"
#include "convert/support/fakes.h"
#include "convert/support/lines.h"
#include "convert/two_line_check.h"

namespace t2a {
namespace {

int hookCalls = 0;
void countHook() { ++hookCalls; }

std::vector<StepNumber> hookSteps;
void recordHook() { hookSteps.push_back(Steps::current()); }

std::string randomText(std::mt19937& random, std::size_t length) {
  static const std::string kBytes = "0123456789-+. ABCDEFGHIJKLMNOPQRSTUVWXYZ\t\xff";
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += kBytes[random() % kBytes.size()];
  return text;
}

// Whether `line` passes as line 1 of a record whose line 2 passes.
bool passesAsLine1(const std::string& line) {
  const ElementRecord record{"SAT", line, testing::elementLine(testing::kExampleBody2)};
  testing::FakeScreenOutput console;
  BlockChecksum checksum;
  return TwoLineCheck::blockName(record, weighElementLines(record), console, checksum) == "SAT";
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
    const bool expected = passesAsLine1(line);
    counted();
    EXPECT_EQ(passesAsLine1(line), expected) << line;
    EXPECT_EQ(Steps::current(), 580);
  }
}

TEST_F(CountedSteps, DigitSumsAgree) {
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    const std::string text = randomText(random, random() % 120);
    BlockChecksum stepwise;
    BlockChecksum atOnce;
    stepByStep();
    stepwise.addDigits(text);
    counted();
    Steps::resume(880);
    atOnce.addDigits(text);
    EXPECT_EQ(atOnce.total(), stepwise.total()) << text;
    EXPECT_EQ(Steps::current(), 880);
  }
}

// A name line far above the limit overflows at its step, also when its
// digits all stand in the upper halves of the 16-byte pieces.
TEST_F(CountedSteps, ALongTextOverflowsAtItsStep) {
  std::string text;
  while (text.size() + 16 <= 32767) text += "        99999999";
  counted();
  BlockChecksum checksum;
  try {
    checksum.addDigits(text);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), errc::kOverflow);
    EXPECT_EQ(failure.step(), 1030);
  }
}

// A text the checksum sums step by step because the hook falls due within
// it: the hook runs at the step of the step start it falls due at. The
// step starts of "1-2+3" are 1000, 1030, 1010, 1030, 1020, 1030 and 1050.
struct HookCase {
  int interval;
  std::vector<StepNumber> steps;
};

const HookCase kHookCases[] = {
    {1, {1000, 1030, 1010, 1030, 1020, 1030, 1050}},
    {2, {1030, 1030, 1030}},
    {3, {1010, 1030}},
    {5, {1020}},
    {7, {1050}},
    {8, {}},  // not due within the text: its steps are counted at once
};

class CountedStepsHook : public CountedSteps, public ::testing::WithParamInterface<HookCase> {};

TEST_P(CountedStepsHook, AHookThatIsDueRunsAtItsStep) {
  Steps::setHook(&recordHook, GetParam().interval);
  hookSteps.clear();
  BlockChecksum checksum;
  checksum.addDigits("1-2+3");
  EXPECT_EQ(hookSteps, GetParam().steps);
  EXPECT_EQ(checksum.total(), 1 + 1 + 2 + kSummedPlusWeight + 3);
}

INSTANTIATE_TEST_SUITE_P(Intervals, CountedStepsHook, ::testing::ValuesIn(kHookCases),
                         [](const ::testing::TestParamInfo<HookCase>& info) {
                           return "every_" + std::to_string(info.param.interval);
                         });

// What a run of the block end's digit sums leaves: the total, the failure
// and its step, the steps the hook ran at and the running step after.
struct SumRun {
  int total = 0;
  int code = 0;
  StepNumber failedAt = 0;
  std::vector<StepNumber> hooks;
  StepNumber after = 0;
  bool operator==(const SumRun&) const = default;
};

template <typename Add>
SumRun runSums(int interval, int phase, std::int16_t start, Add add) {
  Steps::setHook(&recordHook, interval);
  for (int i = 0; i < phase; ++i) Steps::begin(1);
  hookSteps.clear();
  BlockChecksum checksum;
  checksum.add(start);
  SumRun run;
  try {
    add(checksum);
  } catch (const Failure& failure) {
    run.code = failure.code();
    run.failedAt = failure.step();
  }
  run.total = checksum.total();
  run.hooks = hookSteps;
  run.after = Steps::current();
  return run;
}

// The hook's steps for `interval` from the steps of a run that began every
// step with the hook due (interval 1), `phase` step starts having gone
// before the run: the hook is due at every interval-th step start.
std::vector<StepNumber> dueSteps(const std::vector<StepNumber>& everyStep, int interval,
                                 int phase) {
  std::vector<StepNumber> due;
  for (size_t i = 0; i < everyStep.size(); ++i) {
    if ((static_cast<int>(i) + 1 + phase) % interval == 0) due.push_back(everyStep[i]);
  }
  return due;
}

// Where the hook falls due within a text, the text goes step by step: the
// result, any failure and its step, and the steps the hook runs at must be
// those of beginning every step.
TEST_F(CountedSteps, DigitSumsAgreeWithEveryStepWhereTheHookFallsDue) {
  std::mt19937 random(1000);
  for (int round = 0; round < 3000; ++round) {
    std::string text = randomText(random, random() % 70);
    if (random() % 8 == 0 && !text.empty()) text[random() % text.size()] = '%';
    const auto start =
        static_cast<std::int16_t>(random() % 3 == 0 ? 32767 - random() % 400 : random() % 1000);
    const int interval = 2 + static_cast<int>(random() % 90);
    const int phase = static_cast<int>(random() % 90);
    const auto sum = [&](BlockChecksum& checksum) {
      Steps::resume(880);
      checksum.addDigits(text);
    };
    SumRun expected = runSums(1, 0, start, sum);
    expected.hooks = dueSteps(expected.hooks, interval, phase);
    ASSERT_TRUE(runSums(interval, phase, start, sum) == expected)
        << "round " << round << " " << text;
  }
}

// Writes one block with every step begun and again with its steps counted
// where the hook falls due (a random checksum choice, failing line, start
// total from `drawStart`, interval and phase): both must leave the same
// bytes, total, failure and its step, the steps the hook ran at and the
// running step after.
template <typename DrawStart>
void expectCountedBlockAgrees(std::mt19937& random, std::string_view name,
                              const ElementFields& fields, const ElementWeights& weights,
                              DrawStart drawStart) {
  const ChecksumChoice checksums = random() % 4 != 0 ? ChecksumChoice::kOn : ChecksumChoice::kOff;
  const int failAtLine = random() % 4 == 0 ? static_cast<int>(random() % 15) : -1;
  const std::int16_t start = drawStart();
  const int interval = 2 + static_cast<int>(random() % 400);
  const int phase = static_cast<int>(random() % 400);
  std::string bytes;
  const auto write = [&](BlockChecksum& checksum) {
    testing::FakeChannel channel;
    channel.failAtLine = failAtLine;
    AmsatWriter writer;
    try {
      checksum.choose(checksums);
      writer.writeBlock(name, fields, weights, channel, checksum);
    } catch (const Failure&) {
      bytes = channel.bytes;
      throw;
    }
    bytes = channel.bytes;
  };
  SumRun expected = runSums(1, 0, start, write);
  const std::string expectedBytes = bytes;
  expected.hooks = dueSteps(expected.hooks, interval, phase);
  SumRun counted = runSums(interval, phase, start, write);
  // What the total holds after a failed write is seen nowhere.
  if (expected.code == errc::kDiskFull) expected.total = counted.total = 0;
  EXPECT_TRUE(counted == expected);
  EXPECT_EQ(bytes, expectedBytes);
}

// A block whose steps are counted at once must leave what beginning every
// step leaves, wherever the hook falls due, with or without checksums, with
// a "%" in a summed text, near the total's limit and with a failing write:
// the bytes written, the total, any failure and its step, the steps the hook
// ran at and the running step after.
TEST_F(CountedSteps, BlocksAgreeWithEveryStepWhereTheHookFallsDue) {
  std::mt19937 random(690);
  for (int round = 0; round < 3000; ++round) {
    std::string body1(testing::kExampleBody1);
    std::string body2(testing::kExampleBody2);
    for (int i = 0; i < 12; ++i) {
      body2[8 + random() % 60] = static_cast<char>('0' + random() % 10);
      body1[18 + random() % 14] = static_cast<char>('0' + random() % 10);
    }
    if (random() % 8 == 0) body1[2 + random() % 5] = '%';  // the catalogue text, never parsed
    if (random() % 4 == 0) {  // an Alpha-5 number, written and summed in decimal, or nearly one
      body1[2] = "AHJNPTZIOa"[random() % 10];
      if (random() % 8 == 0) body1[3 + random() % 4] = "+-% X"[random() % 5];
    }
    const ElementRecord record{"SAT", testing::elementLine(body1), testing::elementLine(body2)};
    ElementFields fields;
    FieldCutter::cut(record.line1, record.line2, fields);
    SCOPED_TRACE("round " + std::to_string(round));
    expectCountedBlockAgrees(random, record.nameLine, fields, weighElementLines(record), [&] {
      return static_cast<std::int16_t>(random() % 3 == 0 ? 32767 - random() % 400
                                                         : random() % 1000);
    });
    if (HasFailure()) return;
  }
}

// The same for the blocks of OMM records, whose catalogue and set texts
// may be wider than the element lines' columns.
TEST_F(CountedSteps, OmmBlocksAgreeWithEveryStepWhereTheHookFallsDue) {
  std::mt19937 random(24);
  for (int round = 0; round < 2000; ++round) {
    OmmRecord omm;
    const auto digits = [&](std::size_t most) {
      std::string text(1 + random() % most, '0');
      for (char& c : text) c = static_cast<char>('0' + random() % 10);
      return text;
    };
    const std::pair<OmmKey, std::string> values[] = {
        {OmmKey::kObjectName, "SAT"},
        {OmmKey::kNoradCatId, digits(9)},
        {OmmKey::kEpoch, "2026-09-20T12:42:37." + digits(6)},
        {OmmKey::kMeanMotion, digits(2) + "." + digits(9)},
        {OmmKey::kEccentricity, "0." + digits(9)},
        {OmmKey::kInclination, digits(3) + "." + digits(5)},
        {OmmKey::kRaOfAscNode, digits(3) + "." + digits(5)},
        {OmmKey::kArgOfPericenter, digits(3) + "." + digits(5)},
        {OmmKey::kMeanAnomaly, digits(3) + "." + digits(5)},
        {OmmKey::kMeanMotionDot, "-0." + digits(9)},
        {OmmKey::kElementSetNo, digits(6)},
        {OmmKey::kRevAtEpoch, digits(7)},
    };
    for (const auto& [key, value] : values) omm.set(static_cast<int>(key), value);
    Text name;
    ElementTexts texts;
    std::string refusal;
    if (!OmmElements::make(omm, name, texts, refusal)) continue;  // an angle of 999.99995
    ElementFields fields;
    FieldCutter::take(texts, fields);
    SCOPED_TRACE("round " + std::to_string(round) + " " + texts.catalogue);
    expectCountedBlockAgrees(random, name, fields, weighElementTexts(texts),
                             [&] { return static_cast<std::int16_t>(random() % 1000); });
    if (HasFailure()) return;
  }
}

TEST_F(CountedSteps, LinesAgreeWithEveryStepWhereTheHookFallsDue) {
  std::mt19937 random(460);
  for (int round = 0; round < 3000; ++round) {
    std::string line = randomText(random, 69);
    if (random() % 8 == 0) line[random() % 68] = '%';
    const int interval = 2 + static_cast<int>(random() % 90);
    const int phase = static_cast<int>(random() % 90);
    bool ok = false;
    const auto check = [&](BlockChecksum&) { ok = passesAsLine1(line); };
    SumRun expected = runSums(1, 0, 0, check);
    const bool expectedOk = ok;
    expected.hooks = dueSteps(expected.hooks, interval, phase);
    ASSERT_TRUE(runSums(interval, phase, 0, check) == expected) << "round " << round << " " << line;
    EXPECT_EQ(ok, expectedOk);
  }
}

}  // namespace
}  // namespace t2a
