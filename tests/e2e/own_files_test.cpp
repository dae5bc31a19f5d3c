// The program's own files in a shared folder and after crashes: AMSAT.KEP
// and AMSAT.BAK are matched byte for byte and never written through a link,
// the output appears only when it is whole, and a second run in the same
// folder is refused rather than mixed into the first.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/support/sample_records.h"
#include "e2e/support/fault_run.h"

namespace t2a::e2e {
namespace {

const std::string kLockedReport = "Error - terminating, error No  55  in line  150 ";
const std::string kLockedLine =
    "tle2amsat: error 55 (File already open) at step 150: another run is converting in this "
    "folder\n";

Launch launchOn(const std::string& source) {
  Launch launch;
  launch.arguments = {source, "/CKS"};
  launch.in = Stream::kDevNull;
  return launch;
}

// AMSAT.KEP after a run without faults.
std::string outputOf(const std::string& source) {
  ScratchDir dir;
  dir.write("src.tle", source);
  EXPECT_EQ(runFaulty(dir, launchOn("src.tle")).exitStatus, 0);
  return dir.read("AMSAT.KEP");
}

bool isLink(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string linkTarget(const std::string& path) {
  char target[4096];
  const ssize_t n = readlink(path.c_str(), target, sizeof target);
  return n < 0 ? std::string() : std::string(target, static_cast<size_t>(n));
}

bool endsWholeBlock(const std::string& output) {
  return output.empty() || (output.size() >= 4 && output.compare(output.size() - 4, 4, "\r\n\r\n") == 0);
}

class OwnFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir.write("src.tle", test::sampleRecords(2));
    expected = outputOf(test::sampleRecords(2));
  }
  FaultResult run() { return runFaulty(dir, launchOn("src.tle")); }

  ScratchDir dir;
  std::string expected;
};

// Another user's link whose name differs from AMSAT.KEP in case only: its
// target and the link stay, and AMSAT.KEP is the new output.
TEST_F(OwnFiles, ALinkInOtherCaseIsNeverFollowed) {
  dir.write("victim", "precious");
  dir.write("AMSAT.KEP", "previous");
  ASSERT_EQ(symlink(dir.file("victim").c_str(), dir.file("amsat.kep").c_str()), 0);
  for (int run = 0; run < 2; ++run) {
    const FaultResult result = this->run();
    EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
    EXPECT_EQ(dir.read("victim"), "precious");
    EXPECT_TRUE(isLink(dir.file("amsat.kep")));
    EXPECT_EQ(linkTarget(dir.file("amsat.kep")), dir.file("victim"));
    EXPECT_EQ(dir.read("AMSAT.KEP"), expected);
    EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  }
  EXPECT_EQ(dir.read("AMSAT.BAK"), expected);  // the second run kept the first's
}

// The user's own files whose names differ in case only are not the
// program's: never renamed, deleted or written.
TEST_F(OwnFiles, NamesInOtherCaseAreLeftAlone) {
  dir.write("amsat.kep", "mine");
  dir.write("Amsat.Bak", "also mine");
  for (int run = 0; run < 2; ++run) EXPECT_EQ(this->run().exitStatus, 0);
  EXPECT_EQ(dir.read("amsat.kep"), "mine");
  EXPECT_EQ(dir.read("Amsat.Bak"), "also mine");
  EXPECT_EQ(dir.read("AMSAT.KEP"), expected);
  EXPECT_EQ(dir.read("AMSAT.BAK"), expected);
}

// A dangling AMSAT.KEP link: nothing is created where it points, and the
// link is replaced by the output.
TEST_F(OwnFiles, ADanglingLinkIsReplacedNotFollowed) {
  ScratchDir outside;
  ASSERT_EQ(symlink(outside.file("planted").c_str(), dir.file("AMSAT.KEP").c_str()), 0);
  EXPECT_EQ(run().exitStatus, 0);
  EXPECT_FALSE(outside.exists("planted"));
  EXPECT_FALSE(isLink(dir.file("AMSAT.KEP")));
  EXPECT_EQ(dir.read("AMSAT.KEP"), expected);
}

// A part file left by a killed run, or planted as a link, is removed
// unopened.
TEST_F(OwnFiles, ALeftoverPartFileIsRemovedUnopened) {
  dir.write("victim", "precious");
  ASSERT_EQ(symlink(dir.file("victim").c_str(), dir.file("AMSAT.KEP.part").c_str()), 0);
  EXPECT_EQ(run().exitStatus, 0);
  EXPECT_EQ(dir.read("victim"), "precious");
  EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  EXPECT_EQ(dir.read("AMSAT.KEP"), expected);
}

// In a sticky folder that everyone may write, another user plants links
// at the program's names: root's run writes through none of them.
TEST(OwnFilesShared, AnotherUsersLinksInAStickyFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to act as another user";
  ScratchDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
  ScratchDir home;
  home.write("profile", "precious");
  dir.write("src.tle", test::sampleRecords(1));
  for (const char* name : {"AMSAT.KEP", "AMSAT.KEP.part", "amsat.kep"}) {
    const std::string command = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups "
                                "ln -s " + home.file("profile") + " " + dir.file(name);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  const FaultResult result = runFaulty(dir, launchOn("src.tle"));
  EXPECT_EQ(home.read("profile"), "precious");
  EXPECT_FALSE(isLink(dir.file("AMSAT.KEP"))) << result.output << result.errors;
  // Root may replace the planted entries; were it refused, the run would say so.
  if (result.exitStatus == 0) {
    EXPECT_EQ(dir.read("AMSAT.KEP"), outputOf(test::sampleRecords(1)));
  } else {
    EXPECT_NE(result.errors.find("tle2amsat: "), std::string::npos);
  }
  chmod(dir.path().c_str(), 0755);
}

// Two runs started together in one folder: one converts, the other is
// refused at once; what remains is one run's whole output. Runs that do
// not overlap both convert.
TEST(OwnFilesShared, TwoRunsAtOnceNeverMix) {
  const std::string source = test::sampleRecords(20000);
  const std::string expected = outputOf(source);
  int refused = 0;
  for (int trial = 0; trial < 12; ++trial) {
    ScratchDir dir;
    dir.write("src.tle", source);
    auto first = std::make_unique<RunningProgram>(dir, launchOn("src.tle"));
    auto second = std::make_unique<RunningProgram>(dir, launchOn("src.tle"));
    for (const FaultResult& result : {first->finish(60), second->finish(60)}) {
      ASSERT_FALSE(result.timedOut);
      if (result.exitStatus == 0) continue;
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_NE(result.output.find(kLockedReport), std::string::npos) << result.output;
      EXPECT_EQ(result.errors, kLockedLine);
      ++refused;
    }
    EXPECT_EQ(dir.read("AMSAT.KEP"), expected) << "trial " << trial;
    EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  }
  EXPECT_GT(refused, 0) << "no two runs overlapped: the lock was never tried";
}

// A run held at its checksum question holds the lock: a second run in the
// folder changes nothing there.
TEST(OwnFilesShared, ARefusedRunChangesNothing) {
  ScratchDir dir;
  dir.write("src.tle", test::sampleRecords(1));
  dir.write("AMSAT.KEP", "previous");
  dir.write("AMSAT.BAK", "older");
  // Its input is a FIFO that never ends: the run waits at the question.
  ASSERT_EQ(mkfifo(dir.file("keys").c_str(), 0600), 0);
  Launch waiting;
  waiting.arguments = {"src.tle"};
  waiting.in = Stream::kDevNull;
  waiting.prefix = {"/bin/sh", "-c", "exec \"$0\" \"$@\" <> keys"};
  RunningProgram holder(dir, waiting);
  ASSERT_TRUE(holder.waitUntil([&] { return dir.read("AMSAT.BAK") == "previous"; }));
  const std::string backup = dir.read("AMSAT.BAK");
  const FaultResult refused = runFaulty(dir, launchOn("src.tle"));
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.errors, kLockedLine);
  EXPECT_EQ(dir.read("AMSAT.BAK"), backup);
  EXPECT_FALSE(dir.exists("AMSAT.KEP"));
  EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  holder.send(SIGTERM);
  holder.finish(10);
}

// SIGKILL at any moment, then a run that fails: a complete good output
// always stays in AMSAT.KEP or AMSAT.BAK, AMSAT.KEP never ends inside a
// block, and the next good run leaves no part file behind.
TEST(OwnFilesShared, AKilledRunNeverCostsTheLastGoodOutput) {
  const std::string source = test::sampleRecords(20000);
  const std::string good = outputOf(source);
  std::string failing = test::sampleRecords(3);
  failing.insert(failing.find("SAT 2"), std::string(40000, 'X'));  // error 5 at step 380
  std::mt19937 random(20261231);
  for (int trial = 0; trial < 16; ++trial) {
    ScratchDir dir;
    dir.write("src.tle", source);
    dir.write("bad.tle", failing);
    dir.write("AMSAT.KEP", good);
    {
      RunningProgram victim(dir, launchOn("src.tle"));
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % 60));
      victim.send(SIGKILL);
      victim.finish(10);
    }
    const FaultResult failed = runFaulty(dir, launchOn("bad.tle"));
    EXPECT_EQ(failed.exitStatus, 1) << failed.output;
    const std::string kep = dir.read("AMSAT.KEP");
    EXPECT_TRUE(endsWholeBlock(kep)) << "trial " << trial;
    EXPECT_TRUE(kep == good || dir.read("AMSAT.BAK") == good) << "trial " << trial;
    EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
    EXPECT_EQ(runFaulty(dir, launchOn("src.tle")).exitStatus, 0);
    EXPECT_EQ(dir.read("AMSAT.KEP"), good);
    EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  }
}

}  // namespace
}  // namespace t2a::e2e
