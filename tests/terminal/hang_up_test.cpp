// A terminal that goes away while the program runs on it: a hang-up ends
// the run with 129, but under nohup (SIGHUP inherited as ignored) the
// keyboard is an input that has ended, the screen output is dropped, and
// the run goes on to its end with the status of such an end.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "base/support/sample_records.h"
#include "terminal/support/pty_session.h"

namespace t2a::termtest {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kResultsQuestion =
    "Do you want to see the results on the screen Y or N ";
constexpr std::string_view kChecksumQuestion =
    "Do you want Amsat-format checksums on the output ? (Y/N) ";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HangUp : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("t2a-hangup-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::unique_ptr<PtySession> start(std::vector<std::string> arguments, bool nohup) {
    PtySession::Options options{std::move(arguments), dir, 25, 80, {}, {}};
    if (nohup) options.ignoredSignals = {SIGHUP};
    return std::make_unique<PtySession>(options);
  }

  // The whole output of a run that nothing disturbs.
  std::string expectedOutput(int records) {
    const fs::path other = dir / "expected";
    fs::create_directories(other);
    std::ofstream(other / "src.tle", std::ios::binary) << test::sampleRecords(records);
    PtySession::Options options{{"src.tle", "/CKS"}, other, 25, 80, {}, {}};
    PtySession session(options);
    EXPECT_TRUE(session.waitForText(kResultsQuestion, 60000));
    session.type("n");
    EXPECT_EQ(session.waitForExit(), 0);
    return readFile(other / "AMSAT.KEP");
  }

  fs::path dir;
};

TEST_F(HangUp, AtTheResultsQuestionUnderNohupTheRunEndsAsAtAnInputEnd) {
  std::ofstream(dir / "src.tle", std::ios::binary) << test::sampleRecords(3);
  auto session = start({"src.tle", "/CKS"}, true);
  ASSERT_TRUE(session->waitForText(kResultsQuestion)) << session->screen().dump();
  session->hangUp();
  EXPECT_EQ(session->waitForExit(), 0);
  EXPECT_EQ(readFile(dir / "AMSAT.KEP"), expectedOutput(3));
}

TEST_F(HangUp, AtTheChecksumQuestionUnderNohupTheInputEndedBeforeTheConversion) {
  std::ofstream(dir / "src.tle", std::ios::binary) << test::sampleRecords(3);
  auto session = start({"src.tle"}, true);
  ASSERT_TRUE(session->waitForText(kChecksumQuestion)) << session->screen().dump();
  session->hangUp();
  EXPECT_EQ(session->waitForExit(), 1);
  EXPECT_FALSE(fs::exists(dir / "AMSAT.KEP.part"));
}

// Closed in the middle of the conversion: the run goes on without its
// screen, and AMSAT.KEP gets every block.
TEST_F(HangUp, DuringTheConversionUnderNohupTheRunGoesOnToItsEnd) {
  constexpr int kRecords = 20000;
  std::ofstream(dir / "src.tle", std::ios::binary) << test::sampleRecords(kRecords);
  auto session = start({"src.tle", "/CKS"}, true);
  ASSERT_TRUE(session->waitForText("Records processed:")) << session->screen().dump();
  session->hangUp();
  EXPECT_EQ(session->waitForExit(60000), 0);
  EXPECT_EQ(readFile(dir / "AMSAT.KEP"), expectedOutput(kRecords));
}

TEST_F(HangUp, WithoutNohupAHangUpEndsTheRunWith129) {
  std::ofstream(dir / "src.tle", std::ios::binary) << test::sampleRecords(3);
  auto session = start({"src.tle", "/CKS"}, false);
  ASSERT_TRUE(session->waitForText(kResultsQuestion)) << session->screen().dump();
  session->hangUp();
  const auto status = session->waitForExit();
  EXPECT_TRUE(status == 129 || session->endSignal() == SIGHUP) << "status " << status.value_or(-1);
}

}  // namespace
}  // namespace t2a::termtest
