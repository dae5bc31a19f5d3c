// The output kept to whole blocks (the cut after a failure or a request,
// in the part file the output is written to), and the requests taken while item reading passes
// bytes or a host wait is interrupted.
#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "files/own_files.h"
#include "files/support/fake_host_files.h"
#include "files/support/text_file_fixture.h"
#include "files/text_file.h"

namespace t2a {
namespace {

using test::failureCodeOf;
using test::FakeHostFiles;
using test::FilesTempDir;
using test::HostCall;

const std::string kBlockA = std::string(298, 'a') + "\r\n";
const std::string kBlockB = std::string(298, 'b') + "\r\n";
const std::string kPartC = std::string(100, 'c');
constexpr ExactName kKep{"AMSAT.KEP"};

enum class Setup { kNone, kFullAt400, kIoErrorOnFirstWrite, kCutFails, kClosedFirst };

struct CutCase {
  const char* label;
  Setup setup;
  std::string expected;  // AMSAT.KEP.part afterwards, when it is left
  bool cut;              // what cutToWholeBlocks answers
  bool partLeft;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.label; }

const CutCase kCutCases[] = {
    // 512 bytes of A and B were written; the rest of B waits and is written.
    {"WaitingBytesOfWholeBlocksAreKept", Setup::kNone, kBlockA + kBlockB, true, true},
    // The disk took 400 bytes and freed the channel: cut back to A.
    {"FullDiskInsideTheSecondBlock", Setup::kFullAt400, kBlockA, true, true},
    // The block write with all of A failed: nothing whole is left, nor the
    // part file.
    {"IoErrorLosesTheFirstBlock", Setup::kIoErrorOnFirstWrite, "", true, false},
    // The same with the cut refused: the 400 bytes stay, and it says so.
    {"FailingCutLeavesTheFileAndSaysSo", Setup::kCutFails, (kBlockA + kBlockB).substr(0, 400),
     false, true},
    // Closed before any cut: nothing is kept, the part file goes.
    {"AClosedFileIsNoLongerKept", Setup::kClosedFirst, "", true, false},
};

class WholeBlocksTest : public test::TextFileFixture<testing::TestWithParam<CutCase>> {};

TEST_P(WholeBlocksTest, CutsBackToTheLastMarkedBlockTheHostHolds) {
  const CutCase& c = GetParam();
  if (c.setup == Setup::kFullAt400 || c.setup == Setup::kCutFails) host_.setCapacity(400);
  if (c.setup == Setup::kIoErrorOnFirstWrite) host_.inject(HostCall::kWrite, EIO);
  if (c.setup == Setup::kCutFails) host_.inject(HostCall::kTruncate, EIO, 1);
  files_.own().openForReplacing(2, kKep);
  files_.keepWholeBlocks(2);
  files_.write(2, kBlockA);
  files_.markWholeBlock(2);
  const ErrorCode code = failureCodeOf([&] {
    files_.write(2, kBlockB);
    files_.markWholeBlock(2);
    files_.write(2, kPartC);
  });
  const bool full = c.setup == Setup::kFullAt400 || c.setup == Setup::kCutFails;
  EXPECT_EQ(code, full ? 61 : c.setup == Setup::kIoErrorOnFirstWrite ? 57 : 0);
  if (c.setup == Setup::kClosedFirst) files_.closeAll();
  EXPECT_EQ(files_.cutToWholeBlocks(), c.cut);
  EXPECT_EQ(failureCodeOf([&] { files_.closeAll(); }), 0);
  EXPECT_EQ(dir_.exists("AMSAT.KEP.part"), c.partLeft);
  EXPECT_EQ(dir_.readFile("AMSAT.KEP.part"), c.expected);
  EXPECT_FALSE(dir_.exists("AMSAT.KEP"));
  // Every descriptor the run opened was closed, the kept one included.
  EXPECT_EQ(host_.calls(HostCall::kClose), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, WholeBlocksTest, testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(WholeBlocks, NoBlockMarkedCutsToZeroBytes) {
  FilesTempDir dir;
  FakeHostFiles host(dir.path());
  TextFile files(host);
  files.own().openForReplacing(2, kKep);
  files.keepWholeBlocks(2);
  files.write(2, std::string(700, 'x'));
  EXPECT_TRUE(files.cutToWholeBlocks());
  EXPECT_EQ(dir.readFile("AMSAT.KEP.part"), "");
  files.closeAll();
  EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
}

// Many blocks before the disk is full: the marks the host held long ago are
// dropped on the way, the cut still finds the last whole block.
TEST(WholeBlocks, ManyBlocksBeforeAFullDisk) {
  FilesTempDir dir;
  FakeHostFiles host(dir.path());
  host.setCapacity(20000);
  TextFile files(host);
  files.own().openForReplacing(2, kKep);
  files.keepWholeBlocks(2);
  std::string all;
  const ErrorCode code = failureCodeOf([&] {
    for (int i = 0; i < 100; ++i) {
      const std::string block = std::string(296, static_cast<char>('A' + i % 26)) + "\r\n\r\n";
      all += block;
      files.write(2, block);
      files.markWholeBlock(2);
    }
  });
  EXPECT_EQ(code, 61);
  EXPECT_TRUE(files.cutToWholeBlocks());
  EXPECT_EQ(dir.readFile("AMSAT.KEP.part"), all.substr(0, 66 * 300));
}

// --- requests while reading ---

struct Stop {};

class RequestCheckTest : public test::TextFileFixture<> {
 protected:
  void openWith(const std::string& bytes) {
    dir_.writeFile("SOURCE.TLE", bytes);
    files_.openForReading(1, "source.tle");
  }

  int checks_ = 0;
};

// Zero bytes are dropped, so an item of them never ends; the requests are
// taken at least every 64 KiB all the same.
TEST_F(RequestCheckTest, TakenEvery64KiBOfDroppedBytes) {
  files_.setRequestCheck([&] { ++checks_; });
  openWith(std::string(200 * 1024, '\0') + "A\r\n");
  EXPECT_EQ(files_.readItem(1), "A");
  EXPECT_GE(checks_, 3);
}

TEST_F(RequestCheckTest, ARequestEndsAnEndlessItem) {
  files_.setRequestCheck([&] {
    if (++checks_ == 2) throw Stop{};
  });
  openWith(std::string(1024 * 1024, '\0'));
  EXPECT_THROW(files_.readItem(1), Stop);
  EXPECT_LE(host_.calls(HostCall::kRead), 2 * 128 + 1);
}

TEST_F(RequestCheckTest, TheEndTestTakesThemToo) {
  files_.setRequestCheck([&] { throw Stop{}; });
  openWith(std::string(64 * 1024, ' ') + "A");
  // The end test reads one block; the blanks are passed by item reading.
  EXPECT_FALSE(files_.atEnd(1));
  EXPECT_THROW(files_.readItem(1), Stop);
}

// The look-ahead over blanks at a record's start reads a run of any length.
TEST_F(RequestCheckTest, TheLookAheadOverBlanksTakesThemToo) {
  files_.setRequestCheck([&] { ++checks_; });
  openWith(std::string(300 * 1024, ' '));
  EXPECT_TRUE(files_.atEndPastBlanks(1));
  EXPECT_GE(checks_, 4);
}

TEST_F(RequestCheckTest, AnInterruptedWaitTakesThemAndTriesAgain) {
  files_.setRequestCheck([&] { ++checks_; });
  host_.inject(HostCall::kOpenRead, EINTR);
  host_.inject(HostCall::kRead, EINTR);
  openWith("NAME\r\n");
  EXPECT_EQ(files_.readItem(1), "NAME");
  EXPECT_EQ(checks_, 2);
  host_.inject(HostCall::kCreate, EINTR);
  files_.own().openForReplacing(2, ExactName{"OUT.TXT"});
  EXPECT_EQ(checks_, 3);
}

TEST_F(RequestCheckTest, ARequestDuringAnInterruptedWaitEndsIt) {
  files_.setRequestCheck([&] { throw Stop{}; });
  host_.inject(HostCall::kOpenRead, EINTR, 0, true);
  dir_.writeFile("SOURCE.TLE", "X");
  EXPECT_THROW(files_.openForReading(1, "source.tle"), Stop);
  EXPECT_FALSE(files_.isOpen(1));
}

}  // namespace
}  // namespace t2a
