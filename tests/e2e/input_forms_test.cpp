// The forms element sets are published in, converted by the real program:
// Alpha-5 catalogue numbers, Space-Track's three-line files with "0 " before
// each name, two-line files without names, files that mix them, and element
// lines out of place. Every catalogue number written is checked as a reader
// that takes it with atol sees it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/support/run_binary.h"

namespace t2a::e2e {
namespace {

// One element set: its catalogue text (columns 3 to 7 of both lines) and a
// number that varies its epoch and inclination, so that blocks differ.
struct ElementSet {
  std::string catalogue;
  int variant = 0;

  std::string line1() const {
    std::string body = "1 12345U 98067A   98123.45678901  .00012345  00000-0  12345-4 0   99";
    body.replace(2, 5, catalogue);
    body[31] = static_cast<char>('0' + variant % 10);
    return withChecksum(body);
  }
  std::string line2() const {
    std::string body = "2 12345  51.6416 247.4627 0006703 130.5360 325.0288 15.7212539156353";
    body.replace(2, 5, catalogue);
    body[15] = static_cast<char>('0' + variant % 10);
    return withChecksum(body);
  }
  // The same set with a wrong check digit on line 1.
  std::string badLine1() const {
    std::string line = line1();
    line.back() = static_cast<char>('0' + (line.back() - '0' + 1) % 10);
    return line;
  }
};

std::string named(const std::string& name, const ElementSet& set) {
  return name + "\r\n" + set.line1() + "\r\n" + set.line2() + "\r\n";
}
std::string nameless(const ElementSet& set) { return set.line1() + "\r\n" + set.line2() + "\r\n"; }

struct Conversion {
  RunResult run;
  std::string kep;
};

Conversion convert(const std::string& source, const char* switchText = "/NCS") {
  ScratchDir dir;
  dir.write("src.tle", source);
  Conversion c{runProgram(dir, {"src.tle", switchText}, "n"), ""};
  c.kep = dir.read("AMSAT.KEP");
  return c;
}

// The blocks of an AMSAT.KEP, each up to its closing empty line.
std::vector<std::string> blocksOf(const std::string& kep) {
  std::vector<std::string> blocks;
  for (std::size_t at = 0; at < kep.size();) {
    const std::size_t end = kep.find("\r\n\r\n", at);
    if (end == std::string::npos) break;
    blocks.push_back(kep.substr(at, end + 4 - at));
    at = end + 4;
  }
  return blocks;
}

// The text after `label` on its line of the block.
std::string valueOf(const std::string& block, const std::string& label) {
  const std::size_t at = block.find(label);
  if (at == std::string::npos) return "(no " + label + ")";
  const std::size_t from = at + label.size();
  return block.substr(from, block.find("\r\n", from) - from);
}

std::vector<std::string> namesOf(const std::string& kep) {
  std::vector<std::string> names;
  for (const std::string& block : blocksOf(kep)) names.push_back(valueOf(block, "Satellite: "));
  return names;
}

// The catalogue numbers as a reader that takes the text with atol sees them
// (a text it cannot read is 0, and the block is dropped).
std::vector<long> readerNumbersOf(const std::string& kep) {
  std::vector<long> numbers;
  for (const std::string& block : blocksOf(kep)) {
    numbers.push_back(std::atol(valueOf(block, "Catalog number: ").c_str()));
  }
  return numbers;
}

int checksumOf(const std::string& block) { return std::atoi(valueOf(block, "Checksum:").c_str()); }

struct Alpha5Case {
  const char* cut;
  const char* written;
  long number;
  int heavier;  // what the two digits that stand for the letter weigh
};

void PrintTo(const Alpha5Case& c, std::ostream* os) { *os << c.cut; }

const Alpha5Case kAlpha5[] = {
    {"A0000", "100000", 100000, 1},
    {"J2931", "182931", 182931, 9},
    {"T0000", "270000", 270000, 9},
    {"Z9999", "339999", 339999, 6},
};

class Alpha5 : public testing::TestWithParam<Alpha5Case> {};

// The number is written in decimal and summed as written: the block is that
// of the same set with a 0 for the letter, but for the number and its checksum.
TEST_P(Alpha5, IsWrittenInDecimalAndSummedAsWritten) {
  const Alpha5Case& c = GetParam();
  const ElementSet alpha5{c.cut, 3};
  ElementSet zeroed = alpha5;
  zeroed.catalogue[0] = '0';
  const Conversion converted = convert(named("NEW OBJECT", alpha5), "/CKS");
  const Conversion reference = convert(named("NEW OBJECT", zeroed), "/CKS");
  EXPECT_EQ(converted.run.exitStatus, 0);
  EXPECT_EQ(converted.run.output, kScreenStart + " 1 " + kScreenEnd);
  ASSERT_EQ(blocksOf(converted.kep).size(), 1u);
  const std::string block = blocksOf(converted.kep)[0];
  EXPECT_EQ(valueOf(block, "Catalog number: "), c.written);
  EXPECT_EQ(readerNumbersOf(converted.kep), std::vector<long>{c.number});
  const std::string other = blocksOf(reference.kep).at(0);
  EXPECT_EQ(checksumOf(block), checksumOf(other) + c.heavier);
  const auto withoutNumberAndChecksum = [](std::string text) {
    text.replace(text.find("Catalog number: "), text.find("\r\nEpoch") - text.find("Catalog"), "");
    return text.substr(0, text.find("Checksum:"));
  };
  EXPECT_EQ(withoutNumberAndChecksum(block), withoutNumberAndChecksum(other));
}

INSTANTIATE_TEST_SUITE_P(Numbers, Alpha5, testing::ValuesIn(kAlpha5),
                         [](const auto& info) { return std::string(info.param.cut); });

// Texts that are no Alpha-5 number are written as cut.
TEST(Alpha5Edges, OtherTextsStayAsCut) {
  const Conversion c =
      convert(named("I", {"I0000"}) + named("O", {"O0000"}) + named("LOWER", {"a0000"}) +
              named("MIXED", {"1A234"}) + named("BLANKS", {"    5"}));
  EXPECT_EQ(c.run.exitStatus, 0);
  std::vector<std::string> numbers;
  for (const std::string& block : blocksOf(c.kep))
    numbers.push_back(valueOf(block, "Catalog number: "));
  EXPECT_EQ(numbers, (std::vector<std::string>{"I0000", "O0000", "a0000", "1A234", "    5"}));
}

// Space-Track's "0 " is no part of the name: its blocks, messages and
// checksums are those of the same file without it.
TEST(SpaceTrack, NamesLoseTheirLineNumber) {
  const std::vector<ElementSet> sets = {{"25544", 1}, {"48274", 2}, {"A0000", 3}, {"00005", 4}};
  const std::string shortLine2 = sets[1].line2().substr(0, 68);
  const std::string spaceTrack = named("0 ISS (ZARYA)", sets[0]) + "0 CSS (TIANHE)\r\n" +
                                 sets[1].line1() + "\r\n" + shortLine2 + "\r\n" +
                                 "0 STARLINK-1007\r\n" + sets[2].badLine1() + "\r\n" +
                                 sets[2].line2() + "\r\n" + named("0   NOAA 19", sets[3]);
  const std::string plain = named("ISS (ZARYA)", sets[0]) + "CSS (TIANHE)\r\n" + sets[1].line1() +
                            "\r\n" + shortLine2 + "\r\n" + "STARLINK-1007\r\n" +
                            sets[2].badLine1() + "\r\n" + sets[2].line2() + "\r\n" +
                            named("NOAA 19", sets[3]);
  for (const char* switchText : {"/CKS", "/NCS"}) {
    const Conversion fromSpaceTrack = convert(spaceTrack, switchText);
    const Conversion fromPlain = convert(plain, switchText);
    EXPECT_EQ(fromSpaceTrack.run.exitStatus, 0);
    EXPECT_EQ(fromSpaceTrack.run.output,
              kScreenStart + " 1 Unable to checksum CSS (TIANHE) - skipping it\r\n" +
                  "checksum error in STARLINK-1007 - flagged\r\n 2  3 " + kScreenEnd);
    EXPECT_EQ(namesOf(fromSpaceTrack.kep),
              (std::vector<std::string>{"ISS (ZARYA)", "STARLINK-1007         (bad 2-L checksum)",
                                        "NOAA 19"}));
    EXPECT_EQ(readerNumbersOf(fromSpaceTrack.kep), (std::vector<long>{25544, 100000, 5}));
    EXPECT_EQ(fromSpaceTrack.kep, fromPlain.kep) << switchText;
    EXPECT_EQ(fromSpaceTrack.run.output, fromPlain.run.output);
  }
}

// The line number is taken off once, and only from "0" and blanks.
TEST(SpaceTrack, OnlyTheLineNumberIsTakenOff) {
  const ElementSet set{"25544", 1};
  const Conversion c =
      convert(named("0 0 SAT", set) + named("0-1 DEB", set) + named("00 X", set) + named("0", set));
  EXPECT_EQ(c.run.exitStatus, 0);
  EXPECT_EQ(namesOf(c.kep), (std::vector<std::string>{"0 SAT", "0-1 DEB", "00 X", "0"}));
}

// A two-line file is its three-line file with each name its catalogue
// number: the same blocks, messages and checksums, every set converted.
TEST(WithoutNames, AreTheThreeLineFileNamedByNumber) {
  const std::vector<ElementSet> sets = {{"25544", 1}, {"00005", 2}, {"A0000", 3},
                                        {"    7", 4}, {"J2931", 5}, {"00000", 6}};
  const std::vector<std::string> names = {"25544", "5", "100000", "7", "182931", "0"};
  std::string twoLine;
  std::string threeLine;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    twoLine += nameless(sets[i]);
    threeLine += named(names[i], sets[i]);
  }
  for (const char* switchText : {"/CKS", "/NCS"}) {
    const Conversion fromTwoLine = convert(twoLine, switchText);
    const Conversion fromThreeLine = convert(threeLine, switchText);
    EXPECT_EQ(fromTwoLine.run.exitStatus, 0);
    EXPECT_EQ(fromTwoLine.run.output, kScreenStart + " 1  2  3  4  5  6 " + kScreenEnd);
    EXPECT_EQ(namesOf(fromTwoLine.kep), names);
    EXPECT_EQ(readerNumbersOf(fromTwoLine.kep),
              (std::vector<long>{25544, 5, 100000, 7, 182931, 0}));
    EXPECT_EQ(fromTwoLine.kep, fromThreeLine.kep) << switchText;
  }
}

// The messages of a set without a name line name it by its number.
TEST(WithoutNames, MessagesNameTheSetByItsNumber) {
  const ElementSet flagged{"00042", 1};
  const ElementSet skipped{"A0001", 2};
  const Conversion c =
      convert(flagged.badLine1() + "\n" + flagged.line2() + "\n" + skipped.line1() + "\n" +
              skipped.line2().substr(0, 68) + "\n" + nameless({"25544", 3}));
  EXPECT_EQ(c.run.exitStatus, 0);
  EXPECT_EQ(c.run.output, kScreenStart + "checksum error in 42 - flagged\r\n 1 " +
                              "Unable to checksum 100001 - skipping it\r\n 2 " + kScreenEnd);
  EXPECT_EQ(namesOf(c.kep), (std::vector<std::string>{"42         (bad 2-L checksum)", "25544"}));
}

// Whether a record has a name line is decided record by record.
TEST(Mixed, EverySetIsConvertedWhetherNamedOrNot) {
  const ElementSet a{"11111", 1};
  const ElementSet b{"22222", 2};
  const ElementSet c{"T0000", 3};
  const ElementSet d{"44444", 4};
  struct Case {
    std::string source;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      // One name line missing in the middle.
      {named("ALPHA", a) + nameless(b) + named("GAMMA", c), {"ALPHA", "22222", "GAMMA"}},
      // The first and the last.
      {nameless(a) + named("BETA", b) + nameless(c), {"11111", "BETA", "270000"}},
      // Space-Track's names among names and none.
      {named("0 ALPHA", a) + nameless(b) + named("GAMMA", c) + named("0 DELTA", d),
       {"ALPHA", "22222", "GAMMA", "DELTA"}},
  };
  for (const Case& one : cases) {
    const Conversion converted = convert(one.source);
    EXPECT_EQ(converted.run.exitStatus, 0);
    EXPECT_NE(converted.run.output.find(std::to_string(one.names.size()) + " All done"),
              std::string::npos)
        << converted.run.output;
    EXPECT_EQ(namesOf(converted.kep), one.names);
    for (const long number : readerNumbersOf(converted.kep)) EXPECT_GT(number, 0);
  }
}

// A name as long as an element line is a name all the same, and loses a
// "0 " before it.
TEST(Mixed, NamesAsLongAsElementLinesStayNames) {
  const std::string longName = "2 " + std::string(67, 'N');
  const std::string spaceTrack = "0 " + std::string(67, 'S');
  const Conversion c = convert(named(longName, {"11111", 1}) + nameless({"22222", 2}) +
                               named(spaceTrack, {"33333", 3}));
  EXPECT_EQ(c.run.exitStatus, 0);
  EXPECT_EQ(namesOf(c.kep), (std::vector<std::string>{longName, "22222", std::string(67, 'S')}));
}

// Element lines that are no set are skipped like lines of a wrong length,
// and the run goes on.
TEST(LinesOutOfPlace, AreSkippedAndTheRunGoesOn) {
  const ElementSet a{"11111", 1};
  const ElementSet b{"22222", 2};
  const ElementSet c{"33333", 3};
  const std::string swapped = "SWAPPED\r\n" + b.line2() + "\r\n" + b.line1() + "\r\n";
  const std::string twoOfThem = "MIXED\r\n" + a.line1() + "\r\n" + c.line2() + "\r\n";
  const std::string notLine1 = "THREE\r\n3" + b.line1().substr(1) + "\r\n" + b.line2() + "\r\n";
  const Conversion converted =
      convert(named("FIRST", a) + swapped + twoOfThem + notLine1 + named("LAST", c));
  EXPECT_EQ(converted.run.exitStatus, 0);
  EXPECT_EQ(converted.run.output, kScreenStart + " 1 Unable to checksum SWAPPED - skipping it\r\n" +
                                      "Unable to checksum MIXED - skipping it\r\n" +
                                      "Unable to checksum THREE - skipping it\r\n 2 " + kScreenEnd);
  EXPECT_EQ(namesOf(converted.kep), (std::vector<std::string>{"FIRST", "LAST"}));
  EXPECT_EQ(readerNumbersOf(converted.kep), (std::vector<long>{11111, 33333}));
}

}  // namespace
}  // namespace t2a::e2e
