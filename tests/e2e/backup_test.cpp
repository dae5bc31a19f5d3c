// The backup after a good run: only a previous AMSAT.KEP that holds data
// replaces AMSAT.BAK, and runs that fail or write nothing change neither.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/support/run_binary.h"

namespace t2a::e2e {
namespace {

const std::string kRecord =
    "ONE\n" + withChecksum("1 12345U 98067A   98123.45678901  .00012345  00000-0  12345-4 0   99") +
    "\n" + withChecksum("2 12345  51.6416 247.4627 0006703 130.5360 325.0288 15.7212539156353") +
    "\n";

struct BackupCase {
  const char* label;
  std::function<void(const ScratchDir&)> before;  // puts AMSAT.KEP in place, or not
  bool backupReplaced;                            // else AMSAT.BAK keeps "older"
};

void PrintTo(const BackupCase& c, std::ostream* out) { *out << c.label; }

class BackupRule : public testing::TestWithParam<BackupCase> {};

TEST_P(BackupRule, KeepsTheLastGoodOutput) {
  ScratchDir dir;
  dir.write("src.tle", kRecord);
  dir.write("AMSAT.BAK", "older");
  GetParam().before(dir);
  RunResult run = runProgram(dir, {"src.tle", "/NCS"}, "n");
  ASSERT_NE(run.output.find("All done"), std::string::npos) << run.output;
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(dir.read("AMSAT.BAK"), GetParam().backupReplaced ? "previous" : "older");
  EXPECT_EQ(dir.read("AMSAT.KEP").substr(0, 16), "Satellite: ONE\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackupRule,
    testing::ValuesIn(std::vector<BackupCase>{
        {"OutputWithData", [](const ScratchDir& d) { d.write("AMSAT.KEP", "previous"); }, true},
        // Someone else's file: it is neither kept nor touched.
        {"OutputInOtherCase", [](const ScratchDir& d) { d.write("amsat.kep", "previous"); }, false},
        {"EmptyOutput", [](const ScratchDir& d) { d.write("AMSAT.KEP", ""); }, false},
        {"NoOutput", [](const ScratchDir&) {}, false},
    }),
    [](const testing::TestParamInfo<BackupCase>& info) { return std::string(info.param.label); });

// The two runs in a row of a job whose download failed: neither touches
// the good output or its backup.
TEST(BackupRule, TwoRunsThatWriteNothingKeepTheOutput) {
  ScratchDir dir;
  dir.write("AMSAT.KEP", "good");
  RunResult mistyped = runProgram(dir, {"missing.tle", "/CKS"}, "");
  EXPECT_EQ(mistyped.exitStatus, 1);
  EXPECT_EQ(dir.read("AMSAT.KEP"), "good");
  EXPECT_FALSE(dir.exists("AMSAT.BAK"));
  dir.write("empty.tle", "");
  for (int run = 0; run < 2; ++run) {
    RunResult empty = runProgram(dir, {"empty.tle", "/CKS"}, "n");
    EXPECT_EQ(empty.exitStatus, 1);  // nothing converted
    EXPECT_EQ(dir.read("AMSAT.KEP"), "good");
    EXPECT_FALSE(dir.exists("AMSAT.BAK"));
    EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  }
}

// A folder named AMSAT.KEP is no output to keep: the backup stays, and the
// open of the output at step 360 fails on it.
TEST(BackupRule, FolderInThePlaceOfTheOutputKeepsTheBackup) {
  ScratchDir dir;
  dir.write("src.tle", kRecord);
  dir.write("AMSAT.BAK", "older");
  ASSERT_EQ(mkdir(dir.file("AMSAT.KEP").c_str(), 0755), 0);
  RunResult run = runProgram(dir, {"src.tle", "/NCS"}, "n");
  EXPECT_NE(run.output.find("Error - terminating, error No  75  in line  360 "), std::string::npos)
      << run.output;
  EXPECT_EQ(dir.read("AMSAT.BAK"), "older");
}

}  // namespace
}  // namespace t2a::e2e
