/*
 * Checks the text block written for one element record, byte for byte, along with its checksum and
 * what a failure leaves behind. ExampleBlock holds a fake console and a fake channel; its
 * convert() edits one field of the worked example, completes both element lines and returns what
 * the channel collected. BlockLine feeds it changed fields and compares one line and the checksum,
 * while BlockFailure makes a write or the total fail and compares the error, its step and the
 * bytes kept. The remaining tests cover a failure within a line and percent signs in summed text.
 */
#include "convert/amsat_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "base/steps.h"
#include "base/support/row_names.h"
#include "convert/support/fakes.h"
#include "convert/support/lines.h"
#include "convert/support/record_runner.h"
#include "convert/two_line_check.h"

namespace t2a {
namespace {

using testing::elementLine;
using testing::putAt;

constexpr ChecksumChoice kOn = ChecksumChoice::kOn;
constexpr ChecksumChoice kOff = ChecksumChoice::kOff;

// The worked example's block, worked out by hand from the layout: lines 1 to
// 12, then the checksum line and the empty line.
const std::vector<std::string> kExampleLines = {
    "Satellite: EXAMPLE 1\r\n",
    "Catalog number: 12345\r\n",
    "Epoch time:      98123.45678901\r\n",
    "Element set:     99 \r\n",
    "Inclination:       51.6416 deg\r\n",
    "RA of node:       247.4627 deg\r\n",
    "Eccentricity:    0.0006703\r\n",
    "Arg of perigee:   130.5360 deg\r\n",
    "Mean anomaly:     325.0288 deg\r\n",
    "Mean motion:   15.72125391 rev/day\r\n",
    "Decay rate:     1.2345E-04 rev/day^2\r\n",
    "Epoch rev:           56353\r\n",
};

std::string joined(const std::vector<std::string>& lines, size_t count) {
  std::string all;
  for (size_t i = 0; i < count && i < lines.size(); ++i) all += lines[i];
  return all;
}

// Built from kExampleLines during static initialization, so it must stay below that table. The
// digits of the twelve lines, with 1 for the minus sign of the decay rate, add up to 294: 1 from
// the name, 15 from the catalogue number, 63 from the epoch and so on, including the 2 in
// "rev/day^2".
const std::string kExampleOn = joined(kExampleLines, 12) + "Checksum:              294\r\n\r\n";
const std::string kExampleOff = joined(kExampleLines, 12) + "\r\n";

// Converts the worked example, with `text` put at `column` of line 1 or 2
// (0: unchanged), through steps 440 to 940.
class ExampleBlock : public ::testing::Test {
 protected:
  std::string convert(ChecksumChoice choice, int line = 0, size_t column = 1,
                      std::string_view text = "", char check2 = 0,
                      const std::string& name = "EXAMPLE 1") {
    std::string body1(testing::kExampleBody1);
    std::string body2(testing::kExampleBody2);
    if (line == 1) body1 = putAt(body1, column, text);
    if (line == 2) body2 = putAt(body2, column, text);
    std::string line2 = check2 != 0 ? testing::withCheck(body2, check2) : elementLine(body2);
    testing::convertRecord({name, elementLine(body1), line2}, choice, console, channel);
    return channel.bytes;
  }
  // Line `n` (counted from 1) of what was written.
  std::string lineOf(const std::string& bytes, int n) {
    // The text must hold at least n lines ended by CR LF, because the result of find is used
    // without a test for npos.
    size_t start = 0;
    for (int i = 1; i < n; ++i) start = bytes.find("\r\n", start) + 2;
    return bytes.substr(start, bytes.find("\r\n", start) - start);
  }
  // The hook and its interval are static state that outlives a test, and BlockFailure changes the
  // interval, so each test puts them back.
  ~ExampleBlock() override { Steps::setHook(nullptr); }
  testing::FakeScreenOutput console;
  testing::FakeChannel channel;
};

TEST_F(ExampleBlock, WithChecksumsOnIsWrittenByteForByte) {
  EXPECT_EQ(convert(kOn), kExampleOn);
  EXPECT_TRUE(console.items.empty());
}

TEST_F(ExampleBlock, WithChecksumsOffEndsWithTheEmptyLine) {
  EXPECT_EQ(convert(kOff), kExampleOff);
}

TEST_F(ExampleBlock, AFlaggedNameIsWrittenAndCountedAsWritten) {
  const std::string flagged = "Satellite: EXAMPLE 1         (bad 2-L checksum)\r\n";
  // The flag is summed along with the name: the "2" and the "-" in "(bad 2-L checksum)" add 2 and
  // 1, which takes 294 to 297.
  EXPECT_EQ(convert(kOn, 0, 1, "", '3'),
            flagged + joined(kExampleLines, 12).substr(kExampleLines[0].size()) +
                "Checksum:              297\r\n\r\n");
  EXPECT_EQ(console.text(), "checksum error in EXAMPLE 1 - flagged\n");
}

// The expected checksum is 294 less the weight of the old field plus that of the new one. For
// setNegative, "99" (18) gives way to "-12" (1 + 1 + 2), so 294 - 18 + 4 = 280. The summed text
// can differ from the written one: motionExponentForm replaces 36 by 6, the weight of "1.0E+12",
// not by the 12 that "1000.00000000D+09" would weigh.
struct LineCase {
  const char* what;
  int line;
  size_t column;
  const char* text;
  int blockLine;
  const char* written;
  int checksum;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

// Each case changes one field of the example and names the block line it
// shows on and the checksum that follows.
const LineCase kLines[] = {
    {"decay6", 1, 34, " .00000000", 11, "Decay rate:          1E-08 rev/day^2", 284},
    {"decay9", 1, 34, " .12345678", 11, "Decay rate:       .1234568 rev/day^2", 303},
    {"decay11", 1, 34, "-.00012345", 11, "Decay rate:    -1.2345E-04 rev/day^2", 295},
    {"decay12", 1, 34, " .00123457", 11, "Decay rate:     1.2345E-03 rev/day^2", 293},
    {"decay13", 1, 34, ".001234567", 11, "Decay rate:     1.2345E-03 rev/day^2", 293},
    {"motionOverflow", 2, 53, "123456.7890", 10, "Mean motion:%123456.78900000 rev/day", 303},
    {"motionExponentForm", 2, 53, "    1.0E+12", 10, "Mean motion:% 1000.00000000D+09 rev/day",
     264},
    {"year00", 1, 19, "00123.45678901", 3, "Epoch time:        123.45678901", 277},
    {"year07", 1, 19, "07001.00000000", 3, "Epoch time:       7001.00000000", 239},
    {"year09", 1, 19, "09  1.50000000", 3, "Epoch time:       9001.50000000", 246},
    {"setBlank", 1, 65, "    ", 4, "Element set:     0 ", 276},
    {"setNegative", 1, 65, " -12", 4, "Element set:    -12 ", 280},
    {"eccentricity0", 2, 27, "0000000", 7, "Eccentricity:    0.0000000", 278},
    {"eccentricity7000", 2, 27, "0007000", 7, "Eccentricity:    0.0007000", 285},
    {"negativeAngle", 2, 35, "-12.5000", 8, "Arg of perigee:   -12.5000 deg", 285},
    {"catalogue", 1, 3, "00 42", 2, "Catalog number: 00 42", 285},
    // An Alpha-5 number is written and summed in decimal.
    {"alpha5A0000", 1, 3, "A0000", 2, "Catalog number: 100000", 280},
    {"alpha5J2931", 1, 3, "J2931", 2, "Catalog number: 182931", 303},
    {"alpha5Z9999", 1, 3, "Z9999", 2, "Catalog number: 339999", 321},
    {"notAlpha5I0000", 1, 3, "I0000", 2, "Catalog number: I0000", 279},
    {"revolution", 2, 64, "    7", 12, "Epoch rev:               7", 279},
};

class BlockLine : public ExampleBlock, public ::testing::WithParamInterface<LineCase> {};

TEST_P(BlockLine, IsWrittenAsWorkedOut) {
  const LineCase& c = GetParam();
  const std::string bytes = convert(kOn, c.line, c.column, c.text);
  EXPECT_EQ(lineOf(bytes, c.blockLine), c.written);
  // The padding is fixed at 14 spaces, which fits only checksums of three digits, as in each row
  // of kLines.
  EXPECT_EQ(lineOf(bytes, 13),
            "Checksum:" + std::string(12, ' ') + "  " + std::to_string(c.checksum));
  EXPECT_TRUE(console.items.empty());
}

// The `what` text becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Fields, BlockLine, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.what); });

struct BlockFailureCase {
  ChecksumChoice choice;
  int failAtLine;  // the line the channel refuses (-1: none)
  int overBy;      // > 0: the name's digits take the total that far above 32,767
  ErrorCode code;
  StepNumber step;
  int linesLeft;
};

constexpr BlockFailureCase writeFails(ChecksumChoice choice, int line, StepNumber step) {
  return {choice, line, 0, errc::kDiskFull, step, line};
}
constexpr BlockFailureCase overflows(int overBy, StepNumber step) {
  return {kOn, -1, overBy, errc::kOverflow, step, 12};
}

// Overflow rows are told apart by overBy alone, as their failAtLine is -1 in every case.
void PrintTo(const BlockFailureCase& c, std::ostream* os) {
  if (c.overBy > 0) {
    *os << "Overflow_by" << c.overBy;
  } else {
    *os << (c.choice == kOn ? "ChecksumsOn" : "ChecksumsOff") << "_line" << c.failAtLine;
  }
}

// A write that fails reports the step of the line being written, and a
// total that would end above 32,767 the step of the digit that took it
// there; either leaves the lines before it.
const BlockFailureCase kBlockFailures[] = {
    writeFails(kOn, 0, 690),
    writeFails(kOn, 1, 690),
    writeFails(kOn, 2, 700),
    writeFails(kOn, 3, 710),
    writeFails(kOn, 4, 720),
    writeFails(kOn, 5, 730),
    writeFails(kOn, 6, 740),
    writeFails(kOn, 7, 750),
    writeFails(kOn, 8, 760),
    writeFails(kOn, 9, 770),
    writeFails(kOn, 10, 800),
    writeFails(kOn, 11, 820),
    writeFails(kOn, 12, 940),
    writeFails(kOn, 13, 940),
    writeFails(kOff, 12, 830),
    // The revolution text's last "3" takes the total 1 or 2 above the limit.
    overflows(1, 1030),
    overflows(2, 1030),
};

class BlockFailure : public ExampleBlock, public ::testing::WithParamInterface<BlockFailureCase> {};

TEST_P(BlockFailure, ReportsItsStepAndLeavesTheLinesBefore) {
  const BlockFailureCase& c = GetParam();
  // The example's block sums to 294, its name "EXAMPLE 1" to 1.
  std::string name = "EXAMPLE 1";
  if (c.overBy > 0) {
    // The rest of the block weighs 293, so for overBy 1 the name must weigh 32,767 + 1 - 293 =
    // 32,475: 3,608 nines and a "3". Before the revolution's last "3" the total is then 32,765,
    // which still fits. An overBy above 3 would move the overflow to an earlier digit.
    const int weight = 32767 + c.overBy - (294 - 1);
    name = std::string(static_cast<size_t>(weight / 9), '9') + static_cast<char>('0' + weight % 9);
  }
  std::string full = c.choice == kOn ? kExampleOn : kExampleOff;
  full.replace(0, kExampleLines[0].size(), "Satellite: " + name + "\r\n");
  size_t end = 0;
  // Moves past one line end per line left; with no lines left the expected text is empty.
  for (int i = 0; i < c.linesLeft; ++i) end = full.find("\r\n", end) + 2;
  // Each step begun, and the steps counted at once where the hook is not due.
  for (const int interval : {1, 1 << 30}) {
    SCOPED_TRACE(interval);
    Steps::setHook(nullptr, interval);
    // A fresh channel for each interval keeps the bytes of the first run out of the second
    // comparison.
    channel = testing::FakeChannel();
    channel.failAtLine = c.failAtLine;
    try {
      convert(c.choice, 0, 1, "", 0, name);
      // Unlike FAIL, this does not return, so the bytes are still compared and the other interval
      // still runs.
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), c.code);
      EXPECT_EQ(failure.step(), c.step);
    }
    EXPECT_EQ(channel.bytes, full.substr(0, end));
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, BlockFailure, ::testing::ValuesIn(kBlockFailures),
                         test::PrintedRowName());

TEST_F(ExampleBlock, AFailingSuffixOfTheDecayLineReportsStep810) {
  // The decay line goes out in pieces, and only its last one is refused here. The label and number
  // therefore stay in the channel, and the step is 810 instead of the 800 reported when the line
  // is refused from its start.
  channel.failOnItem = " rev/day^2";
  try {
    convert(kOn);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.step(), 810);
  }
  EXPECT_EQ(channel.bytes, joined(kExampleLines, 10) + "Decay rate:     1.2345E-04");
}

TEST_F(ExampleBlock, APercentInTheWrittenEccentricityRaises13WhenSummed) {
  try {
    // The field is read as a number and scaled by 10^-7, as "0006703" gives 0.0006703. Here 10^12
    // becomes 100000, too wide for its place, so it is written with a "%" in front.
    convert(kOn, 2, 27, "1E+0012");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), errc::kTypeMismatch);
    EXPECT_EQ(failure.step(), 1030);
  }
  // All twelve lines are out before the eccentricity text is summed, so the error comes after them
  // and before the checksum line.
  EXPECT_EQ(channel.lines(), 12);
  EXPECT_EQ(lineOf(channel.bytes, 7), "Eccentricity: %100000.0000000");
}

TEST_F(ExampleBlock, WithChecksumsOffAPercentIsWrittenOnly) {
  const std::string bytes = convert(kOff, 2, 27, "1E+0012");
  EXPECT_EQ(lineOf(bytes, 7), "Eccentricity: %100000.0000000");
  EXPECT_EQ(channel.lines(), 13);
}

TEST_F(ExampleBlock, APercentInTheNameStopsAtStep1030OnlyWithChecksumsOn) {
  const ElementRecord record{"EX%MPLE", elementLine(testing::kExampleBody1),
                             elementLine(testing::kExampleBody2)};
  try {
    testing::convertRecord(record, kOn, console, channel);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), errc::kTypeMismatch);
    EXPECT_EQ(failure.step(), 1030);
  }
  // The name is summed before the first line is written, so a "%" there leaves nothing, unlike one
  // in the eccentricity.
  EXPECT_TRUE(channel.bytes.empty());
  testing::convertRecord(record, kOff, console, channel);
  EXPECT_EQ(channel.lines(), 13);
}

}  // namespace
}  // namespace t2a
