// The record loop: the driver's record checks, their messages, the count
// and the failures that end a conversion.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/support/run_binary.h"

namespace t2a::e2e {
namespace {

// The tests below take index 68 as the checksum digit and substr(0, 68) as a line one character
// short, so both element lines must keep their length of 69.
const std::string kLine1 =
    withChecksum("1 12345U 98067A   98123.45678901  .00012345  00000-0  12345-4 0   99");
const std::string kLine2 =
    withChecksum("2 12345  51.6416 247.4627 0006703 130.5360 325.0288 15.7212539156353");

std::string record(const std::string& name) { return name + "\n" + kLine1 + "\n" + kLine2 + "\n"; }

RunResult convert(ScratchDir& dir, const std::string& source) {
  dir.write("src.tle", source);
  return runProgram(dir, {"src.tle", "/NCS"}, "n");
}

TEST(RecordChecks, EmptyLineEndsTheRunAndKeepsThePreviousOutput) {
  for (const std::string end : {"\n", "\r\n"}) {
    ScratchDir dir;
    dir.write("AMSAT.KEP", "previous");
    RunResult run = convert(dir, record("ONE") + "ISS" + end + end + kLine1 + end + kLine2 + end);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.errors, "tle2amsat: incompatible file\n");
    EXPECT_EQ(run.output, kScreenStart + " 1 Incompatible file - terminating\r\n");
    // Although ONE was converted, nothing of it may remain: the old file keeps its content, with
    // no backup and no partial file beside it.
    EXPECT_EQ(dir.read("AMSAT.KEP"), "previous");
    EXPECT_FALSE(dir.exists("AMSAT.BAK"));
    EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  }
}

TEST(RecordChecks, WrongLengthIsSkippedAndNotCounted) {
  ScratchDir dir;
  std::string shortLine2 = kLine2.substr(0, 68);
  RunResult run = convert(dir, "SHORT   \n" + kLine1 + "\n" + shortLine2 + "\n" + record("TWO"));
  EXPECT_EQ(run.output,
            kScreenStart + "Unable to checksum SHORT - skipping it\r\n 1 " + kScreenEnd);
  EXPECT_EQ(dir.read("AMSAT.KEP").substr(0, 16), "Satellite: TWO\r\n");
}

TEST(RecordChecks, FailingChecksumIsFlaggedAndConverted) {
  ScratchDir dir;
  // Adding 1 modulo 10 gives a wrong digit that is still a digit: 4 becomes 5 and 9 becomes 0. The
  // length stays right, so only the checksum can fail.
  std::string badLine1 =
      kLine1.substr(0, 68) + static_cast<char>('0' + (kLine1[68] - '0' + 1) % 10);
  RunResult run = convert(dir, "EXAMPLE 1\r\n" + badLine1 + "\r\n" + kLine2 + "\r\n");
  EXPECT_EQ(run.output, kScreenStart + "checksum error in EXAMPLE 1 - flagged\r\n 1 " + kScreenEnd);
  // The 49 characters are 11 of label, 9 of name, 9 blanks, 18 of flag and 2 of CRLF.
  EXPECT_EQ(dir.read("AMSAT.KEP").substr(0, 49),
            "Satellite: EXAMPLE 1         (bad 2-L checksum)\r\n");
}

// Files and logs are no terminal: a name's control bytes reach them as
// they are.
TEST(RecordChecks, ARedirectedOutputKeepsTheBytesOfAName) {
  ScratchDir dir;
  RunResult run = convert(dir, "\x1b]0;X\a\n" + kLine1 + "\n" + kLine2.substr(0, 68) + "\n");
  EXPECT_NE(run.output.find("Unable to checksum \x1b]0;X\a - skipping it\r\n"), std::string::npos)
      << run.output;
}

TEST(RecordChecks, CountAdvancesOnTheOutputStream) {
  ScratchDir dir;
  std::string source;
  for (int i = 0; i < 12; ++i) source += record("SAT " + std::to_string(i));
  RunResult run = convert(dir, source);
  // Each number is printed with a blank on either side, hence the two blanks between neighbours,
  // also from 9 to 10.
  EXPECT_EQ(run.output, kScreenStart + " 1  2  3  4  5  6  7  8  9  10  11  12 " + kScreenEnd);
}

TEST(RecordChecks, NameWithCommaPutsTheItemsOutOfStep) {
  ScratchDir dir;
  RunResult run = convert(dir, "OBJECT A, B\n" + kLine1 + "\n" + kLine2 + "\n");
  EXPECT_EQ(run.output, kScreenStart + "Unable to checksum OBJECT A - skipping it\r\n" +
                            "Error - terminating, error No  62  in line  380 \r\n");
}

TEST(Failures, TruncatedLastRecordKeepsTheCompleteBlocks) {
  ScratchDir dir;
  RunResult run = convert(dir, record("ONE") + "TWO\n" + kLine1 + "\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors,
            "tle2amsat: error 62 (Input past end of file) at step 380; the 1 complete blocks "
            "converted are left in AMSAT.KEP.part\n");
  EXPECT_EQ(run.output, kScreenStart + " 1 Error - terminating, error No  62  in line  380 \r\n");
  EXPECT_FALSE(dir.exists("AMSAT.KEP"));
  std::string kep = dir.read("AMSAT.KEP.part");
  EXPECT_EQ(kep.substr(0, 16), "Satellite: ONE\r\n");
  // The text ends with the blank line that closes a block, so no half-written block for TWO
  // follows ONE.
  EXPECT_EQ(kep.substr(kep.size() - 4), "\r\n\r\n");
}

// Nothing but blanks, tabs and line ends before the end of the data is the
// end of the source: every record converted, "All done", status 0.
TEST(SourceEnd, BlankLinesAfterTheLastRecordAreTheEnd) {
  // The fourth trailer has text behind a 0x1A byte; the run must still succeed, so that byte has
  // to act as the end of the data.
  for (const std::string& trailer :
       std::vector<std::string>{"\r\n", "\r\n\r\n\r\n", "  \t\r\n \n\r",
                                "\n\x1A"
                                "junk\n",
                                std::string(3000, '\n')}) {
    ScratchDir dir;
    RunResult run = convert(dir, record("ONE") + record("TWO") + trailer);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, kScreenStart + " 1  2 " + kScreenEnd);
    EXPECT_EQ(dir.read("AMSAT.KEP").substr(0, 16), "Satellite: ONE\r\n");
  }
}

// Blank lines with anything after them are read as before: a record with
// an empty line is incompatible, between records and at the end alike.
TEST(SourceEnd, BlankLinesBeforeMoreTextStayAnIncompatibleRecord) {
  for (const std::string& more :
       std::vector<std::string>{"X", std::string(3000, '\n') + record("TWO")}) {
    ScratchDir dir;
    // A single character is enough to turn the blank lines into a record, and a valid record
    // behind 3000 line ends does not rescue the run either.
    RunResult run = convert(dir, record("ONE") + "\r\n\r\n" + more);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, kScreenStart + " 1 Incompatible file - terminating\r\n");
    EXPECT_FALSE(dir.exists("AMSAT.KEP"));
  }
}

TEST(Failures, DirectoryAsTheSourceReportsStep330) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.file("orbits").c_str(), 0755), 0);
  RunResult run = runProgram(dir, {"orbits", "/NCS"}, "");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors,
            "tle2amsat: error 75 (Path/File access error) at step 330: cannot open 'orbits': Is a "
            "directory\n");
  EXPECT_EQ(run.output,
            "\r\n2-Line to Amsat format Kepler conversion by TARNO\r\n"
            "Error - terminating, error No  75  in line  330 \r\n");
}

TEST(Failures, DirectoryInThePlaceOfTheOutputReportsStep360) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.file("AMSAT.KEP").c_str(), 0755), 0);
  RunResult run = convert(dir, record("ONE"));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.output, kScreenStart + "Error - terminating, error No  75  in line  360 \r\n");
  // The step fails before the first count appears, and the directory must not have been renamed to
  // the backup name.
  EXPECT_FALSE(dir.exists("AMSAT.BAK"));
}

TEST(Failures, OverlongLineReportsStep380) {
  ScratchDir dir;
  RunResult run = convert(dir, std::string(40000, 'A') + "\n" + kLine1 + "\n" + kLine2 + "\n");
  EXPECT_EQ(run.output, kScreenStart + "Error - terminating, error No  5  in line  380 \r\n");
}

TEST(Failures, BinaryBytesEndInTheSystemsOwnMessage) {
  // The seed is fixed and the state runs on through the trials, so the inputs differ from one
  // another but repeat on every run.
  unsigned state = 12345;
  for (int trial = 0; trial < 8; ++trial) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) {
      state = state * 1103515245u + 12345u;
      // Bits 16 to 23 are taken because the low bits of such a generator repeat after short
      // periods.
      bytes += static_cast<char>(state >> 16);
    }
    ScratchDir dir;
    RunResult run = convert(dir, bytes);
    EXPECT_FALSE(run.timedOut);
    const bool failed = run.output.find("Error - terminating") != std::string::npos ||
                        run.output.find("Incompatible file - terminating") != std::string::npos;
    EXPECT_TRUE(failed || run.output.find("All done") != std::string::npos) << run.output;
    // Random bytes never make a whole element set: at best nothing is converted.
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_FALSE(run.errors.empty());
  }
}

}  // namespace
}  // namespace t2a::e2e
