// The example source in examples/ and the AMSAT.KEP it gives with checksums
// on and off. Four of its blocks are worked out by hand from the layout and
// checksum rules below; the golden files must hold them, and the conversion
// of the whole source must give the golden files byte for byte.
//
// With T2A_WRITE_EXAMPLES set in the environment, the golden files are
// written from the conversion instead (then checked against the hand-worked
// blocks like any other run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "convert/support/fakes.h"
#include "convert/support/record_runner.h"

namespace t2a {
namespace {

const std::string kExamples = std::string(T2A_SOURCE_DIR) + "/examples/";
const std::string kSource = kExamples + "amateur.tle";
const std::string kChecksumsOn = kExamples + "amateur.cks.kep";
const std::string kChecksumsOff = kExamples + "amateur.ncs.kep";

struct HandBlock {
  const char* name;                // the name line as read
  std::vector<std::string> lines;  // lines 1 to 12 and the checksum line
};

// Line 1 of HAMBIRD 3 fails its two-line checksum (its characters sum to 168,
// the check character is 1); line 2 of CW-BEACON 2 fails (227 against 8).
// Checksums: HAMBIRD 3 is 3 (name) + 3 (flag) + 2 + 26 + 54 + 24 + 16 + 25 +
// 16 + 31 + 25 + 39 + 27 + 11 = 302; MOLNIYA-HAM 4 is 5 + 2 + 14 + 56 + 12 +
// 23 + 32 + 24 + 36 + 31 + 24 + 10 + 11 = 280; SPRITE-CUBE 7 is 8 + 2 + 18 +
// 50 + 10 + 23 + 28 + 15 + 27 + 34 + 41 + 19 + 19 = 294; CW-BEACON 2 is
// 3 + 3 + 2 + 32 + 44 + 6 + 36 + 21 + 21 + 23 + 36 + 39 + 17 + 17 = 300.
const HandBlock kHandBlocks[] = {
    {"HAMBIRD 3",
     {"Satellite: HAMBIRD 3         (bad 2-L checksum)", "Catalog number: 58562",
      "Epoch time:      26362.95533127", "Element set:     987 ", "Inclination:       43.0027 deg",
      "RA of node:       164.2291 deg", "Eccentricity:    0.0003391",
      "Arg of perigee:   217.6483 deg", "Mean anomaly:     142.4077 deg",
      "Mean motion:   15.35512098 rev/day", "Decay rate:      8.814E-05 rev/day^2",
      "Epoch rev:           13601", "Checksum:              302"}},
    {"MOLNIYA-HAM 4",
     {"Satellite: MOLNIYA-HAM 4", "Catalog number: 60233", "Epoch time:      26361.73325981",
      "Element set:     156 ", "Inclination:       63.4118 deg", "RA of node:       285.1187 deg",
      "Eccentricity:    0.7102356", "Arg of perigee:   269.8740 deg",
      "Mean anomaly:      18.5566 deg", "Mean motion:    2.00627214 rev/day",
      "Decay rate:          1E-08 rev/day^2", "Epoch rev:            1712",
      "Checksum:              280"}},
    {"SPRITE-CUBE 7",
     {"Satellite: SPRITE-CUBE 7", "Catalog number: 63018", "Epoch time:      26363.61298004",
      "Element set:     118 ", "Inclination:       97.4012 deg", "RA of node:        77.1265 deg",
      "Eccentricity:    0.0002157", "Arg of perigee:    61.9902 deg",
      "Mean anomaly:     298.1518 deg", "Mean motion:   15.88021376 rev/day",
      "Decay rate:     1.2345E-03 rev/day^2", "Epoch rev:            7390",
      "Checksum:              294"}},
    {"CW-BEACON 2",
     {"Satellite: CW-BEACON 2         (bad 2-L checksum)", "Catalog number: 61988",
      "Epoch time:      26361.48002255", "Element set:     321 ", "Inclination:       98.1873 deg",
      "RA of node:       332.0166 deg", "Eccentricity:    0.0009912",
      "Arg of perigee:    15.7730 deg", "Mean anomaly:     344.3679 deg",
      "Mean motion:   14.61204588 rev/day", "Decay rate:      -3.51E-06 rev/day^2",
      "Epoch rev:           11528", "Checksum:              300"}},
};

// The block's bytes with CR LF line ends: with checksums on the checksum line
// and the empty line, with checksums off the empty line only.
std::string blockBytes(const HandBlock& block, bool checksums) {
  std::string bytes;
  const size_t count = checksums ? block.lines.size() : block.lines.size() - 1;
  for (size_t i = 0; i < count; ++i) bytes += block.lines[i] + "\r\n";
  return bytes + "\r\n";
}

struct Conversion {
  std::string kep;
  std::string screen;
  int converted = 0;
};

Conversion convertExample(ChecksumChoice choice) {
  testing::FakeScreenOutput console;
  testing::FakeChannel channel;
  Conversion result;
  result.converted = testing::convertSource(testing::readFile(kSource), choice, console, channel);
  result.kep = channel.bytes;
  result.screen = console.text();
  return result;
}

class ExampleSource : public ::testing::TestWithParam<ChecksumChoice> {};

TEST_P(ExampleSource, TheHandWorkedBlocksAreInTheGoldenFile) {
  const bool checksums = GetParam() == ChecksumChoice::kOn;
  const std::string golden = testing::readFile(checksums ? kChecksumsOn : kChecksumsOff);
  for (const HandBlock& block : kHandBlocks) {
    const std::string bytes = blockBytes(block, checksums);
    const size_t at = golden.find(bytes);
    ASSERT_NE(at, std::string::npos) << block.name;
    EXPECT_TRUE(at == 0 || golden.compare(at - 4, 4, "\r\n\r\n") == 0) << block.name;
  }
}

TEST_P(ExampleSource, ConvertsToTheGoldenFileByteForByte) {
  const bool checksums = GetParam() == ChecksumChoice::kOn;
  const Conversion conversion = convertExample(GetParam());
  const std::string& path = checksums ? kChecksumsOn : kChecksumsOff;
  if (std::getenv("T2A_WRITE_EXAMPLES") != nullptr) {
    std::ofstream(path, std::ios::binary) << conversion.kep;
  }
  EXPECT_EQ(conversion.kep, testing::readFile(path));
  EXPECT_EQ(conversion.converted, 22);
  EXPECT_EQ(conversion.screen,
            "checksum error in HAMBIRD 3 - flagged\n"
            "checksum error in CW-BEACON 2 - flagged\n"
            "Unable to checksum DIGIPEAT-9 - skipping it\n");
}

INSTANTIATE_TEST_SUITE_P(Checksums, ExampleSource,
                         ::testing::Values(ChecksumChoice::kOff, ChecksumChoice::kOn),
                         [](const auto& info) {
                           return info.param == ChecksumChoice::kOn ? "On" : "Off";
                         });

TEST(ExampleSource, HasLineFeedLineEndsAndNamesWithTrailingBlanks) {
  const std::string source = testing::readFile(kSource);
  EXPECT_EQ(source.find('\r'), std::string::npos);
  EXPECT_NE(source.find("PICOLINK-A   \n"), std::string::npos);
  EXPECT_GE(testing::sourceItems(source).size(), 60u);
}

}  // namespace
}  // namespace t2a
