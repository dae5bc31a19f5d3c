// The exit status a script sees, and the line on the standard error that
// tells why a run failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/support/run_binary.h"

namespace t2a::e2e {
namespace {

// Checks the exit status together with the exact text of the standard error, for runs that differ
// in source, arguments and answers. For each row the test writes the source text to src.tle, runs
// the program and compares both results. In the table, status 0 goes with an empty standard error
// and at least one converted record, and status 1 with a single line that names the cause. Where
// several things go wrong in one run, the rows also fix which of them is reported.
const std::string kLine1 =
    withChecksum("1 12345U 98067A   98123.45678901  .00012345  00000-0  12345-4 0   99");
const std::string kLine2 =
    withChecksum("2 12345  51.6416 247.4627 0006703 130.5360 325.0288 15.7212539156353");
const std::string kRecord = "ONE\n" + kLine1 + "\n" + kLine2 + "\n";

struct StatusCase {
  const char* label;
  std::string source;
  std::vector<std::string> arguments;
  std::string input;
  int exitStatus;
  // Compared as a whole, so an empty string demands that the run write nothing to the standard
  // error.
  std::string errors;
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.label; }

class ExitStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatus, TellsTheScriptWhatHappened) {
  const StatusCase& c = GetParam();
  ScratchDir dir;
  // Written for all rows, also for those whose arguments name another file; there src.tle stays
  // unused.
  dir.write("src.tle", c.source);
  RunResult run = runProgram(dir, c.arguments, c.input);
  EXPECT_EQ(run.exitStatus, c.exitStatus) << run.output;
  EXPECT_EQ(run.errors, c.errors);
}

// Input that ends at the results question still gives 0, as the conversion is done by then, while
// at the checksum question it gives 1. One converted record is enough for 0, even beside a skipped
// one. When the input ends at a prompt that followed a failure, the line names that failure and
// not error 62: after "/CSK" the switch, but after "/CSK" and "missing.tle\rn" the missing file,
// the later of the two. /proc/self/mem can be opened, but reading from its start fails, which
// gives an I/O error at the read and not at the open.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatus,
    testing::ValuesIn(std::vector<StatusCase>{
        {"ResultsDeclined", kRecord, {"src.tle", "/NCS"}, "n", 0, ""},
        {"ListingRunToItsEnd", kRecord, {"src.tle", "/NCS"}, "y", 0, ""},
        {"InputEndsAtTheResultsQuestion", kRecord, {"src.tle", "/CKS"}, "", 0, ""},
        {"EmptySourceConvertsNothing",
         "",
         {"src.tle", "/NCS"},
         "n",
         1,
         "tle2amsat: no element set converted from 'src.tle'\n"},
        {"OnlyBlankLinesConvertNothing",
         "\n  \r\n\n",
         {"src.tle", "/NCS"},
         "",
         1,
         "tle2amsat: no element set converted from 'src.tle'\n"},
        {"OnlySkippedRecordsConvertNothing",
         "ONE\n" + kLine1 + "\n" + kLine2 + "X\nTWO\n" + kLine1 + "1\n" + kLine2 + "\n",
         {"src.tle", "/CKS"},
         "n",
         1,
         "tle2amsat: no element set converted from 'src.tle' (2 records skipped)\n"},
        {"OneSkippedRecord",
         "ONE\n" + kLine1 + "\n" + kLine2 + "X\n",
         {"src.tle", "/CKS"},
         "n",
         1,
         "tle2amsat: no element set converted from 'src.tle' (1 record skipped)\n"},
        {"AnHtmlPage",
         "<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>\n<body>Not "
         "Found</body></html>\n",
         {"src.tle", "/CKS"},
         "n",
         1,
         "tle2amsat: incompatible file: src.tle line 2: the root element is html, not ndm or "
         "omm\n"},
        {"ASkippedRecordBesideAConvertedOne",
         kRecord + "TWO\n" + kLine1 + "\n" + kLine2 + "X\n",
         {"src.tle", "/CKS"},
         "n",
         0,
         ""},
        {"InputEndsAtTheChecksumQuestion",
         kRecord,
         {"src.tle"},
         "",
         1,
         "tle2amsat: input ended before the conversion\n"},
        {"InputEndsAtThePrompt",
         kRecord,
         {},
         "",
         1,
         "tle2amsat: error 62 (Input past end of file) at step 280\n"},
        // A word after a blank that begins with "/" and is no switch: the
        // prompt, and when the input ends there, the word named.
        {"UnknownSwitch",
         kRecord,
         {"src.tle", "/CSK"},
         "",
         1,
         "tle2amsat: unknown switch '/CSK' (use /CKS or /NCS)\n"},
        {"UnknownSwitchBeforeASwitch",
         kRecord,
         {"src.tle", "/X", "/CKS"},
         "",
         1,
         "tle2amsat: unknown switch '/X' (use /CKS or /NCS)\n"},
        {"SwitchWithABlankAfterIt",
         kRecord,
         {"src.tle", "/ncs "},
         "",
         1,
         "tle2amsat: unknown switch '/ncs ' (use /CKS or /NCS)\n"},
        {"UnknownSwitchThenANameNotFound",
         kRecord,
         {"src.tle", "/CSK"},
         "missing.tle\rn",
         1,
         "tle2amsat: cannot open the source 'missing.tle': No such file or directory\n"},
        {"RetriedNameNeverAnswered",
         kRecord,
         {"missing.tle", "/CKS"},
         "",
         1,
         "tle2amsat: cannot open the source 'missing.tle': No such file or directory\n"},
        {"UnreadableSource",
         kRecord,
         {"/proc/self/mem", "/CKS"},
         "",
         1,
         "tle2amsat: error 57 (Device I/O error) at step 370: cannot read '/proc/self/mem': "
         "Input/output error\n"},
        {"IncompatibleFile",
         "ONE\n\n" + kLine1 + "\n" + kLine2 + "\n",
         {"src.tle", "/NCS"},
         "n",
         1,
         "tle2amsat: incompatible file\n"},
    }),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace t2a::e2e
